#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

// Keeps controls at their distances from the edges they are locked to when their parent is resized. Controls are
// placed by their design rectangle in window coordinates; each keeps its place relative to its parent.
class EdgeLocks : public QObject {
    Q_OBJECT

public:
    enum Lock { Left = 1, Top = 2, Right = 4, Bottom = 8, All = Left | Top | Right | Bottom };
    Q_DECLARE_FLAGS(Locks, Lock)

    explicit EdgeLocks(QObject* parent = nullptr) : QObject(parent) {}

    // Places the control at its design rectangle (window coordinates) and keeps it locked from now on. Its parent
    // must have been placed first (or be the window's content, whose design origin is 0, 0).
    void place(QWidget* control, const QRect& designInWindow, Locks locks);

    // Records the design rectangle of a container that something else places (a page of a page panel), so
    // controls can be placed inside it.
    void declare(QWidget* container, const QRect& designInWindow) { mDesign.insert(container, designInWindow); }

    // The rectangle a control gets inside a parent whose size changed by (dx, dy) from its design size.
    static QRect locked(const QRect& designInParent, Locks locks, int dx, int dy);

signals:
    // After the controls inside the parent followed its new size.
    void relaidOut(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> control;
        QRect designInParent;
        Locks locks;
    };
    struct Parent {
        QSize designSize;
        QList<Entry> children;
    };
    void relayout(QWidget* parent);

    QHash<QWidget*, QRect> mDesign; // every placed control's design rectangle in window coordinates
    QHash<QObject*, Parent> mParents;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EdgeLocks::Locks)
