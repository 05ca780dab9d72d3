#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QWebEngineView;

// What the preview shows, as far as printing goes: a page the engine could not hand over whole (when the program may
// not write files of its size, the engine's helpers cannot pass it on) shows as a blank or cut page, which must not
// be printed as the page.
class PreviewPrint : public QObject {
    Q_OBJECT

public:
    // Follows the loads of the view, which PreviewPage has prepared.
    PreviewPrint(QWebEngineView* view, QObject* parent);

    // Gives the preview a page to show.
    void Load(const QString& html);
    // Why the preview cannot be printed now, as the print failure message says it; none when it shows the whole page.
    std::optional<QString> Refusal() const;

private:
    QWebEngineView* mView;
    // Whether the preview shows the whole page it was last given: none until its load ends, false when it failed.
    std::optional<bool> mWhole;
};
