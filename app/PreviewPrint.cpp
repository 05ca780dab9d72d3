#include "PreviewPrint.h"

#include "PreviewPage.h"

#include <QWebEngineView>

PreviewPrint::PreviewPrint(QWebEngineView* view, QObject* parent) : QObject(parent), mView(view) {
    // The first load to end after the page was given is the page's own (Load).
    connect(mView, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (!mWhole) {
            mWhole = ok;
        }
    });
}

void PreviewPrint::Load(const QString& html) {
    mWhole.reset();
    PreviewPage::Load(mView, html);
}

std::optional<QString> PreviewPrint::Refusal() const {
    if (mWhole == true) {
        return std::nullopt;
    }
    return mWhole ? QStringLiteral("The preview could not show the whole page, so it was not printed.")
                  : QStringLiteral("The preview is still showing the page.");
}
