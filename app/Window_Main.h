#pragma once

#include <QMainWindow>

// The program's one editing window.
class Window_Main : public QMainWindow {
    Q_OBJECT

public:
    // The open main window, created (and shown) on the first request.
    static Window_Main* instance();

    explicit Window_Main(QWidget* parent = nullptr);

private:
    void Layout();
};
