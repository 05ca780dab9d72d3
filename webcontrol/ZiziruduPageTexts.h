#pragma once

#include <QList>
#include <QPointF>
#include <QString>

// Every text that crosses between a web control and its hosting page, in one place.
namespace ZiziruduPageTexts {

// The UTF-8 text of a resource built into the program (a page library or one of the page programs kept as script
// files); a missing one is a fault of the build and ends the program.
QString ResourceText(const QString& path);

// The hosting page template with its two placeholders.
QString PageTemplate();
inline constexpr char HeadPlaceholder[] = "#HEAD#";
inline constexpr char ContentPlaceholder[] = "#CONTENT#";

// Head scripts, in the order they go into every page.
QString BridgeScript();
QString ConsoleHooks();
QString ResizeHook();
QString LoaderStyle();

// The opening tag of a script element that the page's content policy lets run.
QString ScriptElementOpen(const QString& nonce);
// The page's content policy, for the head ahead of every script that comes after the template's own: only script
// elements that carry the nonce, and the control's own head scripts, run.
QString ContentPolicyElement(const QString& nonce);

// The container element's opening tag around the subclass's body markup.
QString ContainerOpen(const QString& controlName);
inline constexpr char ContainerClose[] = "</div>";
QString LoaderOverlay();

// Scripts the host sends.
QString ReadinessProbe();
QString UIProbe();
QString BodyFocusHooks();
QString ErrorWrapper();
inline constexpr char ScriptPlaceholder[] = "##JS##";
QString LoaderShowScript();
QString LoaderHideScript();
// True when the focus is inside one of the page's frames, or any of the given points (the user's recent clicks,
// in page pixels) is over one.
QString UserInputInFrameQuery(const QList<QPointF>& clicks);

// The document-creation script that defines executeInPelm over the web channel.
QString HostCallbackShim();
// The same, for a document that came without it: the engine does not always inject it, as seen with a page
// loaded at once after the control was made or after its renderer was started again.
QString HostCallbackShimWhenMissing();
// Counts the key presses the document took (window.keysTaken), from the document's creation.
QString KeysTaken();
// The count the page answers with.
QString KeysTakenQuery();
inline constexpr char BridgeObjectName[] = "pelm";

} // namespace ZiziruduPageTexts
