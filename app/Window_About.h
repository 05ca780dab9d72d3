#pragma once

#include <QDialog>

class LinkLabel;
class QLabel;
class QPushButton;

// The small modal window naming the product, its version and build date, with the project's web address.
class Window_About : public QDialog {
    Q_OBJECT

public:
    // The open About window, or a new one.
    static Window_About* instance();

    explicit Window_About(QWidget* parent = nullptr);

    QLabel* Label_Version = nullptr;
    LinkLabel* LinkLabel1 = nullptr;

    static QString WebAddress() { return QStringLiteral("https://lumivra.example/"); }
    static QString CopyrightLine() { return QStringLiteral("Copyright © 2022 the Lumivra developers"); }

protected:
    void changeEvent(QEvent* event) override;

private:
    // Every text in its rectangle at the desktop's present font.
    void fitTexts();
    void Label_Version_Opening();
    void Label3_Opening();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Button_Ok = nullptr;
};
