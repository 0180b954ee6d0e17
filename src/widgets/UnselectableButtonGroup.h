#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;

namespace orvella {

// Toggle buttons of which at most one is on, and none may be: clicking the one that is on turns
// it off. The buttons are not owned. GUI thread only.
class UnselectableButtonGroup : public QObject
{
public:
    explicit UnselectableButtonGroup(QObject *parent = nullptr);

    void add(QAbstractButton *button);
    QList<QAbstractButton *> buttons() const;

private:
    void actionPerformed(QAbstractButton *source);

    QList<QPointer<QAbstractButton>> m_list;
};

} // namespace orvella
