#pragma once

#include "widgets/spinner/SpinnerEditor.h"

#include <QLineEdit>

namespace orvella {

// A right-aligned text field as wide as columns characters. Every change of its text is offered
// whole to its spinner (SpinnerControl::tryValue), so a number the model accepts is taken while
// the user types; a text shown through setValue is not. GUI thread only.
class DefaultSpinnerEditor : public QLineEdit, public SpinnerEditor
{
public:
    explicit DefaultSpinnerEditor(int columns, QWidget *parent = nullptr);

    void commit() override;
    QWidget *getComponent() override { return this; }
    QString getValue() const override { return text(); }
    void revert() override;
    void setSpinner(SpinnerControl *spinner) override { m_spinner = spinner; }
    void setValue(const QString &text) override;

    QSize sizeHint() const override;

private:
    int m_columns;
    QString m_acceptedText = QString("");
    SpinnerControl *m_spinner = nullptr; // not owned
    bool m_showing = false;
};

} // namespace orvella
