/*
 * Turns a fixed-size dialog into a source of command strings: a button click or a close attempt
 * does no work here and only reaches the listener. The constructor leaves the program line blank,
 * so showProgram has to be called before that line says anything, and again whenever the choice
 * changes.
 */
#include "editor/ExternalEditorSetup.h"

#include "base/settings/SystemPlatform.h"
#include "framework/TableLayout.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace orvella {

ExternalEditorSetup::ExternalEditorSetup(QWidget *owner, CommandListener listener)
    : QDialog(owner ? owner->window() : nullptr)
    , m_listener(std::move(listener))
{
    setWindowTitle(QStringLiteral("External Editor Setup"));
    setModal(true);
    setFixedSize(SystemPlatform::isMac() ? 480 : 450, 200);

    // Cells are counted from 0, column before row, and the even tracks are gaps: "1,1,5,1" spans
    // columns 1 to 5 of row 1, and the buttons sit in columns 1, 3 and 5 of row 5. A new track
    // shifts these cell strings.
    auto *layout = new TableLayout({10, 0.45, 5, 0.55, 5, 110, 10},
                                   {10, TableLayout::FILL, 10, TableLayout::PREFERRED, 10,
                                    TableLayout::PREFERRED, 10},
                                   this);
    auto *heading = new QLabel(
        QStringLiteral("<html><font size=4><b>External Image Editor Setup</font></b><p><p><font size=3>Press "
                       "the Locate button below and select the program you would like to edit images in. "
                       "NOTE: You must select the program itself and NOT a shortcut or alias."));
    heading->setWordWrap(true);
    layout->addWidget(heading, QStringLiteral("1,1,5,1"));

    auto *programLine = new QWidget;
    auto *lineLayout = new TableLayout({TableLayout::PREFERRED, 5, TableLayout::FILL}, {TableLayout::PREFERRED},
                                       programLine);
    lineLayout->addWidget(new QLabel(QStringLiteral("<html><b>Program :")), QStringLiteral("0,0"));
    m_programLabel = new QLabel;
    m_programLabel->setObjectName(QStringLiteral("programLabel"));
    m_programLabel->setTextFormat(Qt::PlainText);
    lineLayout->addWidget(m_programLabel, QStringLiteral("2,0"));
    layout->addWidget(programLine, QStringLiteral("1,3,5,3"));

    const auto addButton = [&](const QString &text, const QString &command, const QString &cell) {
        auto *button = new QPushButton(text);
        // Push buttons in a dialog are auto-default, so without this Enter could press one of
        // them.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, command] { m_listener(command); });
        layout->addWidget(button, cell);
    };
    addButton(QStringLiteral("Locate Program..."), QStringLiteral("locateprogram"), QStringLiteral("1,5"));
    addButton(QStringLiteral("Test Opening Images"), QStringLiteral("testopeningimages"), QStringLiteral("3,5"));
    addButton(QStringLiteral("Close"), QStringLiteral("close"), QStringLiteral("5,5"));
}

void ExternalEditorSetup::showProgram(const QString &programPath)
{
    // Only the last part of the path is shown: /opt/paint/bin/paint reads "paint".
    m_programLabel->setText(programPath.isEmpty() ? QStringLiteral("Press the Locate Program button")
                                                  : QFileInfo(programPath).fileName());
}

void ExternalEditorSetup::reject()
{
    // The base reject() is not called, so the dialog stays open unless the listener hides it. A
    // listener that calls reject() would come straight back here.
    m_listener(QStringLiteral("close"));
}

} // namespace orvella
