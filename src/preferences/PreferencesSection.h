#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QScrollArea;

namespace orvella {

class TableLayout;
class UserPreferences;

// One panel of the Preferences dialog. A section reads its settings when it is built and writes
// each change into the live stores at once; only the dialog's Save & Close reaches the files.
class PreferencesSection : public QWidget
{
public:
    explicit PreferencesSection(UserPreferences &dialog);

    // The text the section list shows for this section.
    virtual QString toString() const = 0;

    // An "<html>" text whose paragraphs follow each other closely: Qt sets them a line apart, which
    // the fixed sizes of the Preferences windows cannot hold.
    static QString compactParagraphs(const QString &html);

protected:
    UserPreferences &dialog() const { return m_dialog; }

    // Fills the section with its panel: a titled etched frame around a grid of these columns and
    // rows, inside a scroll pane whose bars appear as needed. The controls go into the grid's
    // cells. Called once, by the section's constructor.
    TableLayout *buildPanel(const QString &title, const QList<double> &columns, const QList<double> &rows);

    // The check box or radio button with its text, ready to be placed. A text that begins
    // "<html>" is rendered beside the button by a rich-text label, a click on which works the
    // button too; the button's accessible name is then that text.
    static QWidget *withText(QAbstractButton *button, const QString &text);

    // The panel keeps the height its rows ask for, so that the scroll pane scrolls rather than
    // squeezing it.
    void showEvent(QShowEvent *event) override;

private:
    UserPreferences &m_dialog;
    QScrollArea *m_scroll = nullptr; // child
    QWidget *m_panel = nullptr;      // owned by the scroll pane
};

} // namespace orvella
