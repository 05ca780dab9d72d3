#include "EdgeLocks.h"

#include <QEvent>
#include <QWidget>

QRect EdgeLocks::locked(const QRect& design, Locks locks, int dx, int dy) {
    QRect rect = design;
    if (locks.testFlag(Left) && locks.testFlag(Right)) {
        rect.setWidth(design.width() + dx);
    } else if (locks.testFlag(Right)) {
        rect.moveLeft(design.left() + dx);
    }
    if (locks.testFlag(Top) && locks.testFlag(Bottom)) {
        rect.setHeight(design.height() + dy);
    } else if (locks.testFlag(Bottom)) {
        rect.moveTop(design.top() + dy);
    }
    return rect;
}

void EdgeLocks::place(QWidget* control, const QRect& designInWindow, Locks locks) {
    QWidget* parent = control->parentWidget();
    const QRect parentDesign = mDesign.value(parent, QRect(QPoint(0, 0), parent->size()));
    mDesign.insert(control, designInWindow);
    if (!mParents.contains(parent)) {
        mParents.insert(parent, Parent{parentDesign.size(), {}});
        parent->installEventFilter(this);
        connect(parent, &QObject::destroyed, this, [this, parent] { mParents.remove(parent); });
    }
    const QRect inParent = designInWindow.translated(-parentDesign.topLeft());
    mParents[parent].children.append({control, inParent, locks});
    const QSize delta = parent->size() - mParents[parent].designSize;
    control->setGeometry(locked(inParent, locks, delta.width(), delta.height()));
}

bool EdgeLocks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        relayout(static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
}

void EdgeLocks::relayout(QWidget* parent) {
    const auto it = mParents.constFind(parent);
    if (it == mParents.constEnd()) {
        return;
    }
    const QSize delta = parent->size() - it->designSize;
    for (const Entry& entry : it->children) {
        if (entry.control) {
            entry.control->setGeometry(locked(entry.designInParent, entry.locks, delta.width(), delta.height()));
        }
    }
    emit relaidOut(parent);
}
