#pragma once

#include <QString>

class QWebEngineView;

// The preview shows an assembled page from memory: no base location, no bridge to the host, no local files.
namespace PreviewPage {

// Registers the scheme that serves pages too large for setHtml; call before the application object exists.
void RegisterScheme();

// Gives the view its own page with local file access and the page's scripts switched off, and the page faces
// mapped to installed ones. The page never leaves itself: a link the user clicks opens in the system browser.
void Prepare(QWebEngineView* view);

// Loads the page text into the view.
void Load(QWebEngineView* view, const QString& html);

} // namespace PreviewPage
