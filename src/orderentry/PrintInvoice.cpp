/*
 * Shows a small modal dialog whose Print button starts a PrintWorkorder for the project's current
 * order and whose Close button ends the dialog. Both buttons pass a command text to
 * actionPerformed, which does the work. Printing does not close the dialog, which serves as the
 * job's parent window.
 */
#include "orderentry/PrintInvoice.h"

#include "framework/MessageParent.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "orderentry/PrintWorkorder.h"
#include "project/ImageProject.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

namespace orvella {

PrintInvoice::PrintInvoice(std::shared_ptr<MessageParent> mainWindow, ImageProject *project)
    : QDialog(windowForMessages(mainWindow))
    , m_project(project)
{
    // Closing deletes the object, so it has to be created with new and not used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Print"));
    setModal(true);
    setFixedSize(225, 350);

    // The fixed rows take 163 of the 350 pixels, which leaves 187 for the filling row; with the 60
    // of its own row the text gets 247.
    auto *layout = new TableLayout({10, TableLayout::FILL, 10}, {10, 35, 20, 60, TableLayout::FILL, 28, 10}, this);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=4><b>Print Order Summary"), this),
                      QStringLiteral("1,1,c,c"));
    auto *text = new QLabel(QStringLiteral("<html>The Order Summary will print the size totals for the entire order, "
                                           "as well as the order and service details for each image in the order. "
                                           "Press the Print button to begin the printing."),
                            this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text runs on into the free row below: the 60 pixels of its own row hold three lines of it.
    layout->addWidget(text, QStringLiteral("1,3,1,4"));

    auto *buttons = new QWidget(this);
    auto *buttonLayout = new TableLayout({TableLayout::FILL, 75, 10, 75, TableLayout::FILL}, {TableLayout::FILL},
                                         buttons);
    const std::pair<QString, QString> commands[] = {{QStringLiteral("Print"), QStringLiteral("print")},
                                                    {QStringLiteral("Close"), QStringLiteral("close")}};
    int column = 1;
    for (const auto &[caption, command] : commands) {
        auto *button = new QPushButton(caption, buttons);
        // Qt makes push buttons in a dialog auto-default; without this, Enter would press Close
        // while it has the focus.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, command = command] { actionPerformed(command); });
        buttonLayout->addWidget(button, QString::number(column) + QStringLiteral(",0"));
        button->setDefault(command == QLatin1String("print"));
        column += 2;
    }
    layout->addWidget(buttons, QStringLiteral("1,5"));

    if (windowForMessages(mainWindow))
        move(WidgetUtils::getLocationRelativeTo(this, windowForMessages(mainWindow)));
}

PrintInvoice::~PrintInvoice() = default;

void PrintInvoice::actionPerformed(const QString &command)
{
    if (command == QLatin1String("print")) {
        // Without a project or a current order, Print does nothing and shows no message.
        if (!m_project || !m_project->getCurrentOrder())
            return;
        auto job = std::make_shared<PrintWorkorder>(m_project->getCurrentOrder(), m_project, this);
        // Set before start, since the job reads the flag when it comes to print.
        job->setShowProgress(true);
        job->start();
    } else if (command == QLatin1String("close")) {
        close();
    }
}

} // namespace orvella
