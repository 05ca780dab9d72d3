#pragma once

#include "kqCanvas.h"
#include "kqPicture.h"
#include "kqPointerCrossings.h"

#include <QColor>
#include <QString>

#include <stdexcept>

#include <QPainter>

// The owner-drawn button: push, toggle, sticky (tab) and inert types, an icon with a dark variant, a caption,
// an optional drawn menu indicator and light and dark colour sets, picked at every paint.
//
// Each event is a protected virtual whose default emits the signal of the same name. The colours, icons and
// other plain settings are public fields: writing one repaints nothing, the next paint shows it. Paint hands
// out the painter of the paint in progress: connect to it directly, never queued.
class kqButton : public kqCanvas {
    Q_OBJECT
    Q_PROPERTY(qint64 ArcSize MEMBER ArcSize)
    Q_PROPERTY(bool AutoTextColor MEMBER AutoTextColor)
    Q_PROPERTY(QColor BackgroundColor MEMBER BackgroundColor)
    Q_PROPERTY(QColor BackgroundColorDk MEMBER BackgroundColorDk)
    Q_PROPERTY(QColor BackgroundColorHover MEMBER BackgroundColorHover)
    Q_PROPERTY(QColor BackgroundColorHoverDk MEMBER BackgroundColorHoverDk)
    Q_PROPERTY(QColor BackgroundColorPressed MEMBER BackgroundColorPressed)
    Q_PROPERTY(QColor BackgroundColorPressedDk MEMBER BackgroundColorPressedDk)
    Q_PROPERTY(QColor BackgroundColorToggle MEMBER BackgroundColorToggle)
    Q_PROPERTY(QColor BackgroundColorToggleDk MEMBER BackgroundColorToggleDk)
    Q_PROPERTY(bool Bold MEMBER Bold)
    Q_PROPERTY(QColor BorderColor MEMBER BorderColor)
    Q_PROPERTY(QColor BorderColorDk MEMBER BorderColorDk)
    Q_PROPERTY(QColor BorderColorHover MEMBER BorderColorHover)
    Q_PROPERTY(QColor BorderColorHoverDk MEMBER BorderColorHoverDk)
    Q_PROPERTY(QColor BorderColorPressed MEMBER BorderColorPressed)
    Q_PROPERTY(QColor BorderColorPressedDk MEMBER BorderColorPressedDk)
    Q_PROPERTY(qint64 BorderStyle MEMBER BorderStyle)
    Q_PROPERTY(qint64 BorderWidth READ BorderWidth WRITE setBorderWidth)
    Q_PROPERTY(Type ButtonType MEMBER ButtonType)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(qint64 CaptionAlign MEMBER CaptionAlign)
    Q_PROPERTY(qint64 CaptionDeltaX MEMBER CaptionDeltaX)
    Q_PROPERTY(qint64 CaptionDeltaY MEMBER CaptionDeltaY)
    Q_PROPERTY(qint64 CaptionPlacement MEMBER CaptionPlacement)
    Q_PROPERTY(Mode DarkModeSupport READ DarkModeSupport WRITE setDarkModeSupport)
    Q_PROPERTY(bool HasBackgroundColor MEMBER HasBackgroundColor)
    Q_PROPERTY(qint64 IconAlign MEMBER IconAlign)
    Q_PROPERTY(QString IconData_x1 READ IconData_x1 WRITE setIconData_x1)
    Q_PROPERTY(QString IconData_x1Dk READ IconData_x1Dk WRITE setIconData_x1Dk)
    Q_PROPERTY(QString IconData_x2 READ IconData_x2 WRITE setIconData_x2)
    Q_PROPERTY(QString IconData_x2Dk READ IconData_x2Dk WRITE setIconData_x2Dk)
    Q_PROPERTY(qint64 IconDeltaX MEMBER IconDeltaX)
    Q_PROPERTY(qint64 IconDeltaY MEMBER IconDeltaY)
    Q_PROPERTY(qint64 IconPlacement MEMBER IconPlacement)
    Q_PROPERTY(QColor mCurrentBackgroundColor MEMBER mCurrentBackgroundColor)
    Q_PROPERTY(qint64 MenuStyle MEMBER MenuStyle)
    Q_PROPERTY(qint64 PercentOfButtonHeight MEMBER PercentOfButtonHeight)
    Q_PROPERTY(bool Pressed READ Pressed WRITE setPressed)
    Q_PROPERTY(bool ScaleIcon MEMBER ScaleIcon)
    Q_PROPERTY(QColor TextColor MEMBER TextColor)
    Q_PROPERTY(QColor TextColorDk MEMBER TextColorDk)
    Q_PROPERTY(QColor TextColorPressed MEMBER TextColorPressed)
    Q_PROPERTY(QColor TextColorPressedDk MEMBER TextColorPressedDk)
    Q_PROPERTY(QString TextFont MEMBER TextFont)
    Q_PROPERTY(qint64 TextSize MEMBER TextSize)
    // The button's own visibility switch; QWidget's "visible" is untouched by it.
    Q_PROPERTY(bool Visible READ Visible WRITE setButtonVisible)

public:
    enum class Type { Push = 0, Toggle = 1, Sticky = 2, Inert = 3 };
    Q_ENUM(Type)
    enum class Mode { Auto = 0, Dark = 1, Light = 2 };
    Q_ENUM(Mode)

    // An icon text whose bytes are no image that Qt can read.
    class IconDataError : public std::runtime_error {
    public:
        explicit IconDataError(const QString& property);
        QString property() const { return mProperty; }

    private:
        QString mProperty;
    };

    explicit kqButton(QWidget* parent = nullptr);

    qint64 ArcSize = 0;
    bool AutoTextColor = false;
    QColor BackgroundColor = QColor::fromRgb(0xFFFFFF);
    QColor BackgroundColorDk = QColor::fromRgb(0x4C4C4C);
    QColor BackgroundColorHover = QColor::fromRgb(0xD7D7D7);
    QColor BackgroundColorHoverDk = QColor::fromRgb(0x2D2D2D);
    QColor BackgroundColorPressed = QColor::fromRgb(0x215BE5);
    QColor BackgroundColorPressedDk = QColor::fromRgb(0x215BE5);
    QColor BackgroundColorToggle = QColor::fromRgb(0x7591A2);
    QColor BackgroundColorToggleDk = QColor::fromRgb(0x7591A2);
    bool Bold = false;
    QColor BorderColor = QColor::fromRgb(0xB2B2B2);
    QColor BorderColorDk = QColor::fromRgb(0x5E5E5E);
    QColor BorderColorHover = QColor::fromRgb(0xB2B2B2);
    QColor BorderColorHoverDk = QColor::fromRgb(0x5E5E5E);
    QColor BorderColorPressed = QColor::fromRgb(0xB2B2B2);
    QColor BorderColorPressedDk = QColor::fromRgb(0xB2B2B2);
    qint64 BorderStyle = 0;
    Type ButtonType = Type::Push;
    qint64 CaptionAlign = 2;
    qint64 CaptionDeltaX = 0;
    qint64 CaptionDeltaY = 0;
    qint64 CaptionPlacement = 0;
    bool HasBackgroundColor = false;
    kqPicture Icon;
    qint64 IconAlign = 1;
    qint64 IconDeltaX = 0;
    qint64 IconDeltaY = 0;
    kqPicture IconDk;
    qint64 IconPlacement = 0;
    // The colour that painting last filled the background with, read by the automatic caption colour.
    QColor mCurrentBackgroundColor = QColor::fromRgb(0x000000);
    qint64 MenuStyle = 0;
    qint64 PercentOfButtonHeight = 75;
    bool ScaleIcon = false;
    QColor TextColor = QColor::fromRgb(0x000000);
    QColor TextColorDk = QColor::fromRgb(0xEEEEEE);
    QColor TextColorPressed = QColor::fromRgb(0x000000);
    QColor TextColorPressedDk = QColor::fromRgb(0xEEEEEE);
    QString TextFont = QStringLiteral("System");
    qint64 TextSize = 0;

    qint64 BorderWidth() const { return mBorderWidth; }
    void setBorderWidth(qint64 value);
    QString Caption() const { return mCaption; }
    void setCaption(const QString& value);
    Mode DarkModeSupport() const { return mDarkModeSupport; }
    void setDarkModeSupport(Mode value);
    bool Visible() const { return mVisible; }
    // Named apart from QWidget::setVisible: turning the drawing off leaves the control shown and taking input.
    void setButtonVisible(bool value);
    bool Pressed() const { return mPressed; }
    void setPressed(bool value);

    // The icon texts: Base64 of a whole image file, x1 at nominal size and x2 at double size. Setting one
    // rebuilds Icon and IconDk from all four and throws IconDataError when a text holds no readable image.
    QString IconData_x1() const { return mIconData_x1; }
    void setIconData_x1(const QString& value);
    QString IconData_x1Dk() const { return mIconData_x1Dk; }
    void setIconData_x1Dk(const QString& value);
    QString IconData_x2() const { return mIconData_x2; }
    void setIconData_x2(const QString& value);
    QString IconData_x2Dk() const { return mIconData_x2Dk; }
    void setIconData_x2Dk(const QString& value);

    // The caption colour that stands out on a background of colour c.
    virtual QColor ContrastColor(const QColor& c);
    // A copy of p drawn at the given transparency percentage (0 opaque, 100 invisible), at nominal size.
    virtual kqPicture FadeIcon(const kqPicture& p, int transparency);
    // Forgets hover and a press in progress.
    virtual void ResetButton();

signals:
    void Action();
    void MouseDown(int x, int y);
    void MouseEnter();
    void MouseExit();
    void MouseUp(int x, int y);
    void Open();
    void Paint(QPainter* g);

protected:
    virtual void onAction() { emit Action(); }
    virtual void onMouseDown(int x, int y) { emit MouseDown(x, y); }
    virtual void onMouseEnter() { emit MouseEnter(); }
    virtual void onMouseExit() { emit MouseExit(); }
    virtual void onMouseUp(int x, int y) { emit MouseUp(x, y); }
    virtual void onOpen() { emit Open(); }
    virtual void onPaint(QPainter& g) { emit Paint(&g); }

    virtual void DrawMenuIndicator(QPainter& g);

    void handleOpening() override;
    void handlePaint(QPainter& g) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool takesInput() const;
    bool darkSetInUse() const;
    void crossed(kqPointerCrossings::Crossing crossing);
    void pointerEntered();
    void pointerExited();

    void PaintButton(QPainter& g);
    void PaintIcon(QPainter& g);
    void PaintText(QPainter& g);
    void PrepareText(QPainter& g);
    void WriteString(QPainter& g, const QString& t);
    void BuildIconsFromData();

    bool mMouseOver = false;
    bool mMouseDown = false;
    bool mPressed = false;
    bool mStickyOnce = false;
    double mHeight = 0;
    qint64 mBorderWidth = 1;
    // The quotes belong to the default caption.
    QString mCaption = QStringLiteral("\"Untitled\"");
    Mode mDarkModeSupport = Mode::Auto;
    QString mIconData_x1;
    QString mIconData_x1Dk;
    QString mIconData_x2;
    QString mIconData_x2Dk;
    bool mVisible = true;
    kqPointerCrossings mCrossings;
};
