// Menu commands reach the focused control first, then its parents, until one answers that it handled them.
#include "MenuCommandRouter.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// Checks that MenuCommandRouter keeps handlers per widget and command name, and that Dispatch
// starts at the widget it is given and walks up its parents. At each widget it calls the handler,
// if any, until one returns true, and returns whether any did. Handlers leave the chain when
// unregistered or when their widget is deleted.
class TestMenuCommandRouter : public QObject {
    Q_OBJECT

private slots:
    void dispatchWalksUpFromTheFocusedWidget();
    void handlersGoAwayWithTheirControl();
};

void TestMenuCommandRouter::dispatchWalksUpFromTheFocusedWidget() {
    QWidget window;
    auto* outer = new QWidget(&window);
    auto* field = new QLineEdit(outer);
    new QVBoxLayout(&window);
    window.layout()->addWidget(outer);
    window.show();
    field->setFocus();
    // Accepts either the window becoming active or the field already holding focus.
    QVERIFY(QTest::qWaitForWindowActive(&window) || QApplication::focusWidget() == field);

    QStringList calls;
    MenuCommandRouter::Register(field, QStringLiteral("EditCopy"), [&] {
        calls << QStringLiteral("field copy");
        return false; // not handled: the parent is asked next
    });
    MenuCommandRouter::Register(outer, QStringLiteral("EditCopy"), [&] {
        calls << QStringLiteral("outer copy");
        return true;
    });
    MenuCommandRouter::Register(&window, QStringLiteral("EditCopy"), [&] {
        calls << QStringLiteral("window copy");
        return true;
    });
    // The field's handler returns false and outer's returns true, so the walk stops at outer and
    // the window's handler is never called.
    QVERIFY(MenuCommandRouter::Dispatch(QStringLiteral("EditCopy"), field));
    QCOMPARE(calls, (QStringList{QStringLiteral("field copy"), QStringLiteral("outer copy")}));

    calls.clear();
    // No widget on the chain has an EditUndo handler, so nothing is called and Dispatch reports
    // false.
    QVERIFY(!MenuCommandRouter::Dispatch(QStringLiteral("EditUndo"), field));
    QVERIFY(calls.isEmpty());

    MenuCommandRouter::Unregister(outer, QStringLiteral("EditCopy"));
    // With outer's handler gone, the walk passes outer and reaches the window.
    QVERIFY(MenuCommandRouter::Dispatch(QStringLiteral("EditCopy"), field));
    QCOMPARE(calls, (QStringList{QStringLiteral("field copy"), QStringLiteral("window copy")}));
}

void TestMenuCommandRouter::handlersGoAwayWithTheirControl() {
    QWidget parent;
    auto* child = new QWidget(&parent);
    bool called = false;
    MenuCommandRouter::Register(child, QStringLiteral("EditPaste"), [&] { return called = true; });
    QVERIFY(MenuCommandRouter::HasHandler(child, QStringLiteral("EditPaste")));
    // Deleting the child should take its EditPaste handler with it, so dispatching from the parent
    // finds none.
    delete child;
    QVERIFY(!MenuCommandRouter::Dispatch(QStringLiteral("EditPaste"), &parent));
    QVERIFY(!called);
}

LUMIVRA_TEST_MAIN(TestMenuCommandRouter)
#include "tst_menuCommandRouter.moc"
