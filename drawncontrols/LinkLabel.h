#pragma once

#include "kqPointerCrossings.h"

#include <QColor>
#include <QLabel>
#include <QString>

// Clickable link text: LinkColor at rest, HighlightColor and the pointing hand while the pointer is over it
// or a press on it lasts, and a release inside it opens URL in the system's browser (http, https and mailto
// addresses only). The owner sets the text, which need not be the address.
//
// Each event is a protected virtual whose default emits the signal of the same name.
class LinkLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor HighlightColor MEMBER HighlightColor)
    Q_PROPERTY(QColor LinkColor MEMBER LinkColor)
    Q_PROPERTY(bool UnderlineLink MEMBER UnderlineLink)
    Q_PROPERTY(QString URL MEMBER URL)
    Q_PROPERTY(QColor TextColor READ TextColor WRITE setTextColor)
    Q_PROPERTY(bool Underline READ Underline WRITE setUnderline)

public:
    explicit LinkLabel(QWidget* parent = nullptr);

    QColor HighlightColor = QColor::fromRgb(0xFF0000);
    QColor LinkColor = QColor::fromRgb(0x0000FF);
    // Copied into Underline once, when the label opens.
    bool UnderlineLink = true;
    QString URL;

    QColor TextColor() const;
    void setTextColor(const QColor& colour);
    bool Underline() const { return font().underline(); }
    void setUnderline(bool value);

    // Runs the opening steps, once in the label's life; the label does this by itself when first shown.
    void ensureOpened();
    bool isOpened() const { return mOpened; }

signals:
    void Open();
    void MouseEnter();
    void MouseExit();
    void MouseDown(int x, int y);
    void MouseUp(int x, int y);

protected:
    virtual void onOpen() { emit Open(); }
    virtual void onMouseEnter() { emit MouseEnter(); }
    virtual void onMouseExit() { emit MouseExit(); }
    // The result is the owner's answer; the label claims the press whatever it says.
    virtual bool onMouseDown(int x, int y) {
        emit MouseDown(x, y);
        return false;
    }
    virtual void onMouseUp(int x, int y) { emit MouseUp(x, y); }

    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void crossed(kqPointerCrossings::Crossing crossing);
    void pointerEntered();
    void pointerExited();

    bool mOpened = false;
    kqPointerCrossings mCrossings;
};
