#pragma once

#include "WebTestHelpers.h"
#include "ZiziruduEditor.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// An editor that still reports what the base reports about its page (script errors, console output), which the
// editor itself keeps from its owner, so a test can see that the page ran cleanly.
class ReportingEditor : public ZiziruduEditor {
public:
    using ZiziruduEditor::ZiziruduEditor;

    using ZiziruduEditor::AppearanceChanged;
    using ZiziruduEditor::getFontTags;
    using ZiziruduEditor::loadCustomButtons;

    // The names of the reports the editor has handled, in order, marks left out.
    QStringList reports;

protected:
    void onDebugMessage(MessageLevels level, const QString& message) override { emit DebugMessage(level, message); }
    bool handlesDebugMessage() const override { return true; }
    void onExecuteEvent(const QString& name, const QJsonValue& content) override {
        if (name != QLatin1String(WebTest::PageMarkMessage)) {
            reports.append(name);
        }
        ZiziruduEditor::onExecuteEvent(name, content);
    }
};

// The caret at the end of the editing area's last paragraph, with the keyboard focus in the page.
inline const QString PlaceCaret = QStringLiteral(
    "(function() {var area = editor.getContext().element.wysiwyg; area.focus();"
    "var range = document.createRange(); range.selectNodeContents(area.lastElementChild); range.collapse(false);"
    "var selection = window.getSelection(); selection.removeAllRanges(); selection.addRange(range);"
    "editor.core._editorRange();})();");

// A picture of the size, filled with one colour, as PNG.
inline QByteArray PngOf(int width, int height, Qt::GlobalColor colour = Qt::darkGreen) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// A web server on this machine answering every request with one picture, counting the requests and keeping the
// address each asked for (the target of its request line, as sent).
class PictureServer : public QTcpServer {
public:
    int requests = 0;
    QList<QByteArray> targets;
    explicit PictureServer(QByteArray png) : mPng(std::move(png)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    mRequest[socket] += socket->readAll();
                    if (!mRequest[socket].contains("\r\n\r\n")) {
                        return;
                    }
                    targets << mRequest[socket].split(' ').value(1);
                    mRequest.remove(socket);
                    ++requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n"
                                  "Content-Length: " +
                                  QByteArray::number(mPng.size()) + "\r\n\r\n" + mPng);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    QByteArray mPng;
    QHash<QTcpSocket*, QByteArray> mRequest;
};
