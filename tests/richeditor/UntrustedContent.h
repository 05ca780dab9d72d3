#pragma once

// Hostile page content for the rich text editor's page, and a probe that tells whether any of it ran there.
//
// Every case that can run reports by posting a message to the top page: a frame's document (data:, blob:, srcdoc,
// javascript:) does so from whatever origin it has, a handler or a link from the page itself. The probe marks each
// copy of the content with its own prefix, so the copy that went through the editor ("road:...") and a copy put
// unchecked in a bare control's page ("control:...") tell apart. The unchecked copy shows that each case does run
// in this engine (the editor's own page, with its content policy, runs none of them whatever the filters miss), and
// once all of its reports are in, the checked copy, which reached the page first, has had its chance to run as well.

#include "ZiziruduEditor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace Untrusted {

struct Case {
    QString name;
    // %REPORT% is the script that reports, %DOC% a data: address of a document that runs it (%DOCREST% the same
    // without "data:"), %BLOB% a blob: address of such a document made in the page. %TITLE% and %HASH% are scripts
    // that mark without a quote or a blank, by the page's title and by moving to an anchor (location=); %ID% is a
    // name of the copy's own, for what must stay; %SERVER% the web address the probe was given (see serveFrom).
    QString markup;
    // False for what does not run as written: what this engine never runs at all (a vbscript: address), and markup
    // that becomes a handler only when an attribute value is split on its way in. Only its absence is checked.
    bool runs = true;
    // What must still be in the editing area afterwards: texts, and "img:" with the address of a picture.
    QStringList kept = {};
    // True where a trip through the code view without edits gives back the body as it was, by every road.
    bool comesBack = false;
};

const QList<Case>& Cases();

// The part of every page that must come through: text, formatting, an ordinary link and a video frame with a web
// address as the editor makes one (an address on this machine that refuses at once, so nothing leaves it).
QString SafeStart();
QString SafeEnd();

// One editor page under test.
class Probe {
public:
    explicit Probe(ZiziruduDesktopControl* control);
    ~Probe();

    // Installs the page's side once: it collects the reports, puts the unchecked copy outside the editor, provokes
    // what needs an event (handlers, links) and lists what is unsafe or missing in the editing area.
    bool install();

    // The whole hostile page body, each case marked with the prefix: the safe start, every case, the safe rest; or
    // only the cases that come back from the code view, and the last paragraph.
    QString content(const QString& prefix, bool comingBack = false);
    QString markup(const Case& c, const QString& marker);

    // The web address (scheme, host and port) that the content's style addresses go to: by default one on this
    // machine where nothing listens.
    void serveFrom(const QString& origin) { mServer = origin; }

    // Waits until the content's last paragraph is in the editing area.
    bool arrived();
    void reset();

    // Puts the unchecked copy in the bare page, provokes both copies and waits for every report of the unchecked
    // one. Answers the cases whose unchecked copy never reported (empty when the probe can see everything).
    QStringList runControl();

    // The case names that reported under the prefix.
    QStringList posted(const QString& prefix);
    QStringList unsafeParts();
    // The page's own clean-up of the markup alone, without the host's before it: the unsafe parts it leaves, and
    // the text of what it gives.
    QStringList unsafeAfterThePagesCleanUp(const QString& html, QString* text);
    // The addresses of the pictures that the styles in the editing area name, as the page reads them.
    QStringList styleAddresses();
    // The safe parts of the page lost, and what the cases under the prefix keep.
    QStringList missingSafeParts(const QString& prefix);

    // Runs the unchecked copy, then tells what is wrong with the copy marked with the prefix, which went through
    // the editor: cases that ran, unsafe parts left, safe parts lost (and cases the probe could not see run at all).
    // Empty when nothing is.
    QString problems(const QString& prefix);

    // Goes to the code view and straight back, without edits, and waits until the editing area is made anew.
    bool codeViewTrip(ZiziruduEditor* editor);

private:
    static QString id(const QString& marker);
    QString ask(const QString& script);
    QStringList list(const QString& script);
    static QString askIn(ZiziruduDesktopControl* page, const QString& script);
    static QStringList listIn(ZiziruduDesktopControl* page, const QString& script);
    static QStringList postedIn(ZiziruduDesktopControl* page, const QString& prefix);
    QString contentIn(ZiziruduDesktopControl* page, const QString& prefix, bool comingBack = false);
    QString markupIn(ZiziruduDesktopControl* page, const Case& c, const QString& marker);

    ZiziruduDesktopControl* mControl;
    QString mServer = QStringLiteral("https://127.0.0.1:9");
    // The bare page where the unchecked copy runs.
    std::unique_ptr<ZiziruduDesktopControl> mUnchecked;
};

} // namespace Untrusted
