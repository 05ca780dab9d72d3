#include "Window_About.h"

#include "App.h"
#include "EdgeLocks.h"
#include "FittedText.h"
#include "LinkLabel.h"
#include "PageText.h"
#include "ZiziruduColors.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {

// The panel behind the texts, near-white or near-black with the appearance at every paint.
class AboutPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.fillRect(rect(),
                   ZiziruduColors::SystemAware::IsDarkMode() ? QColor(0x16, 0x16, 0x16) : QColor(0xFE, 0xFE, 0xFE));
    }
};

// The system font at its own size (0) or at a given one.
QFont systemFont(int pointSize, bool bold = false, bool italic = false) {
    QFont font = QApplication::font();
    if (pointSize > 0) {
        font.setPointSize(pointSize);
    }
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

Window_About* Window_About::instance() {
    static QPointer<Window_About> shared;
    if (!shared) {
        shared = new Window_About();
        shared->setAttribute(Qt::WA_DeleteOnClose);
    }
    return shared;
}

Window_About::Window_About(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Lumivra"));
    // A title bar and a close button, nothing else, at a fixed size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(514, 340);
    setModal(true);

    auto* locks = new EdgeLocks(this);
    using L = EdgeLocks;
    Button_Ok = new QPushButton(QStringLiteral("OK"), this);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Ok->setDefault(true);
    locks->place(Button_Ok, QRect(217, 309, 80, 24), L::Left | L::Top);
    connect(Button_Ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* canvas = new AboutPanel(this);
    canvas->setObjectName(QStringLiteral("Canvas1"));
    locks->place(canvas, QRect(0, 0, 514, 301), L::All);

    const QColor black(0, 0, 0);
    Label1 = makeLabel(canvas, QStringLiteral("Label1"), QStringLiteral("Lumivra"), black);
    locks->place(Label1, QRect(45, 30, 423, 65), L::Left | L::Top | L::Right);
    Label2 = makeLabel(canvas, QStringLiteral("Label2"), QStringLiteral("Kestrune's Lumivra"), black);
    locks->place(Label2, QRect(45, 122, 423, 24), L::Left | L::Top | L::Right);
    auto* separator = new QFrame(canvas);
    separator->setObjectName(QStringLiteral("Separator1"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    locks->place(separator, QRect(20, 103, 474, 3), L::Left | L::Top | L::Right);
    Label_Version = makeLabel(canvas, QStringLiteral("Label_Version"), QString(), black);
    locks->place(Label_Version, QRect(20, 146, 474, 20), L::Left | L::Bottom);
    LinkLabel1 = new LinkLabel(canvas);
    LinkLabel1->setObjectName(QStringLiteral("LinkLabel1"));
    LinkLabel1->setText(WebAddress());
    LinkLabel1->URL = WebAddress();
    LinkLabel1->LinkColor = QColor(0x00, 0x6B, 0xFF);
    LinkLabel1->HighlightColor = QColor(0x00, 0x6B, 0xFF);
    LinkLabel1->UnderlineLink = false;
    LinkLabel1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    locks->place(LinkLabel1, QRect(172, 178, 171, 20), L::Left | L::Top);
    Label3 = makeLabel(canvas, QStringLiteral("Label3"), QString(), QColor(0x96, 0x96, 0x96));
    Label3->setWordWrap(true);
    locks->place(Label3, QRect(45, 210, 423, 68), L::Left | L::Right | L::Bottom);

    Label_Version_Opening();
    Label3_Opening();
    fitTexts();

    // The black texts turn light on the dark panel, so they stay legible.
    ZiziruduColors::MacOS::AppearanceListenerAdd(this, [this] {
        const QColor text = ZiziruduColors::SystemAware::IsDarkMode() ? QColor(0xE5, 0xE5, 0xE5) : QColor(0, 0, 0);
        for (QLabel* label : {Label1, Label2, Label_Version}) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, text);
            label->setPalette(palette);
        }
    });
}

void Window_About::fitTexts() {
    // Laid out for smaller fonts than this desktop's may be: each text keeps its design font where it fits and is
    // made smaller where it does not.
    FittedText::FitLabel(Label1, systemFont(48, true));
    FittedText::FitLabel(Label2, systemFont(16));
    FittedText::FitLabel(Label_Version, systemFont(0));
    QFont link = systemFont(0);
    link.setUnderline(LinkLabel1->Underline());
    FittedText::FitLabel(LinkLabel1, link);
    FittedText::FitLabel(Label3, systemFont(0, false, true));
}

void Window_About::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange && Label3) {
        fitTexts();
    }
}

void Window_About::Label_Version_Opening() {
    Label_Version->setText(QStringLiteral("Version ") + (App::instance() ? App::instance()->Version() : QString()));
}

void Window_About::Label3_Opening() {
    Label3->setText(QStringLiteral("Build Date: ") +
                    QLocale::system().toString(App::BuildDate().date(), QLocale::LongFormat) + PageText::EOL() +
                    CopyrightLine());
}
