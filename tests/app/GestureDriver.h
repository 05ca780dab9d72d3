#pragma once

#include "WindowFixture.h"

#include <QPoint>
#include <QString>
#include <QTemporaryDir>

// Drives the main window's body as a user does: real keys and mouse events on the body's view, read from a small
// language of gestures, and the window's own Open and save. The gesture tests and the editing matrix both speak it.
class GestureDriver {
public:
    GestureDriver(WindowFixture& fixture, const QTemporaryDir& dir) : f(fixture), dir(dir) {}

    ZiziruduEditor* editor() const { return f.window->ZiziruduEditor1; }
    QWidget* view() const { return editor()->focusProxy() ? editor()->focusProxy() : editor(); }

    // A point in the body's view: "end of SELECTOR" on the last character of the element's text (a click there puts the
    // caret after it), "last letter of SELECTOR" amid that character (two clicks there select the word), "before TEXT
    // in SELECTOR" and "after TEXT in SELECTOR" on the first and last character of that text in the element, "top of
    // SELECTOR" just inside the element's top edge, "marker of SELECTOR" on the marker a disclosure's summary shows
    // before its words, "below" under the body's last block inside the editing area, "button COMMAND" on the toolbar's
    // button of that command ("button COMMAND VALUE" on the entry of that value in its menu), "code view" low in the
    // code view's text area; SELECTOR "body" is the whole editing area.
    QPoint pointOf(const QString& place);
    // One gesture of the user's, through the window: keys and the mouse on the body's view, as a person makes them.
    //   hover PLACE            the mouse moved there, no button pressed
    //   click PLACE            a click (PLACE as pointOf reads it)
    //   double-click PLACE     two clicks in quick succession, as a person selects a word
    //   triple-click PLACE     three clicks in quick succession, as a person selects a line
    //   menu COMMAND           the window's menu item of that command (EditCopy, EditCut, EditPaste, EditUndo, ...),
    //                          chosen while the body's view has the focus
    //   Alt+E LETTER           the Edit menu opened from the keys and its item of that underlined letter chosen (C for
    //                          Copy, T for Cut, ...), the keys handed to the window as the system hands them
    //   key NAME               a key with its modifiers: Down, End, Home, Up, Enter, Backspace, Delete, Left,
    //                          Right, Escape, Shift+Down, Shift+Up, Shift+Home, Shift+End, Shift+Left, Shift+Right,
    //                          Ctrl+End, Ctrl+Z, Ctrl+Y, Ctrl+V, Ctrl+C, Ctrl+X, Ctrl+A, Ctrl+B, Ctrl+I, Ctrl+U, Tab,
    //                          Shift (alone, pressed and released)
    //   type TEXT              typing, capitals with Shift held as a person holds it
    //   drag PLACE to PLACE    the left button pressed at one place, moved and released at the other
    //   drag PLACE to PLACE outside   the same, but the button released over the title field, out of the view
    //   drag selection PLACE to PLACE   the selection dragged by the mouse from one place, and the drag the page gives
    //                          the desktop dropped at the other
    //   shift out              Shift pressed in the body, then released in the title field, where the focus went
    //   code view and back     the code view shown and left
    //   code view button       a click on the toolbar's code view button, until the view has changed
    //   code view button typing TEXT   the same, with the letters typed one at each turn of the event loop from the
    //   click
    //                          on, handed to the window as the system hands them, as a person types on at once
    //   code view holds TEXT   no gesture: the code view shows the text
    //   code view lacks TEXT   no gesture: the code view shows a text without it
    //   clipboard lacks TEXT   no gesture: the clipboard's HTML does not hold the text
    //   clipboard text TEXT    no gesture: the clipboard's plain text is the text
    //   clip HTML              the clipboard holds the HTML (for a Ctrl+V that follows)
    //   clip text TEXT         the clipboard holds the plain text only
    //   COMMAND typing TEXT    the window's command (save to clipboard, save to file, open from file, open from
    //                          clipboard: the row's page again) from its button, while the letters are typed one at
    //                          each turn of the event loop from its start, as a person types on at once; "COMMAND"
    //                          alone types nothing
    //   drop HTML              HTML dragged from elsewhere and dropped on the body
    // Then waits until the page has taken it and the library's timers it set within dueMs have run.
    void step(const QString& gesture, int dueMs = WindowFixture::BodyReportDueMs);
    // What the window would save.
    QString saved();
    // Opens the page file in the window, as the Open button's "From File" does, and waits for both editors' reports
    // (the body's timers given dueMs).
    void openFile(const QString& path, int dueMs = WindowFixture::BodyReportDueMs);
    // Writes a page of that body into the folder's page.html (the page "open from file" and "open from clipboard"
    // open again) and opens it as openFile does.
    void openPage(const QString& body, int dueMs = WindowFixture::BodyReportDueMs);
    // The keys go to the window, as the system hands them on, and from there to the widget with the focus.
    void typeDuring(const QString& command, const QString& text);

private:
    WindowFixture& f;
    const QTemporaryDir& dir;
};
