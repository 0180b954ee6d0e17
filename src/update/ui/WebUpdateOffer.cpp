/*
 * Builds the non-modal offer dialog in one go in its constructor: title, scrollable description,
 * an optional size line and two buttons, placed in a grid of fixed rows and columns. The texts are
 * settled at construction and nothing changes them afterwards. The dialog decides nothing about
 * the update itself: "Update" closes it and hands control to the caller's callback, while "Cancel"
 * only closes it.
 */
#include "update/ui/WebUpdateOffer.h"

#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

namespace orvella {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 450;
constexpr int kButtonWidth = 110;

} // namespace

// The comparison is exact, so a null urgency or a different spelling such as "Urgent" gets the
// ordinary heading.
QString WebUpdateOffer::titleText(const QString &urgency)
{
    const QString head = urgency == QLatin1String("urgent")
                             ? QStringLiteral("<html><font size=4>URGENT UPDATE:<font size =3>Please run the update immediately")
                             : QStringLiteral("<html><font size=+1>Web Update Available");
    return head + QStringLiteral("<font size=3><p><p>PLEASE NOTE: You will have to restart the program after updating.");
}

WebUpdateOffer::WebUpdateOffer(QWidget *owner,
                               const QString &urgency,
                               const QString &description,
                               const QString &sizeText,
                               std::function<void()> onUpdate)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Web Update"));
    setModal(false);
    setFixedSize(kWidth, kHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect bounds = screen->geometry();
        // Half the dialog's width is 200, so subtracting 190 puts it 10 pixels right of centre;
        // 225 is exactly half its height.
        move(bounds.x() + bounds.width() / 2 - 190, bounds.y() + bounds.height() / 2 - 225);
    }

    // The fixed columns take 250 of the 400 pixels and leave 150 to the filling one; the fixed
    // rows take 175 of 450 and leave 275 to the description.
    auto *grid = new TableLayout({10, TableLayout::FILL, kButtonWidth, 10, kButtonWidth, 10},
                                 {10, 70, 10, TableLayout::FILL, 10, 25, 10, 30, 10},
                                 this);
    auto *title = new QLabel(titleText(urgency));
    title->setWordWrap(true);
    grid->addWidget(title, QStringLiteral("1,1,4,1"));

    auto *panel = new QWidget;
    auto *panelGrid = new TableLayout({350}, {TableLayout::FILL}, panel);
    // Null and empty differ here: null means that no description was found, empty that one was
    // found without text.
    const QString shown = description.isNull()
                              ? QStringLiteral("No descripion of update available.")
                              : (description.isEmpty() ? QStringLiteral("No description available") : description);
    auto *text = new QLabel(shown);
    text->setObjectName(QStringLiteral("description"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panelGrid->addWidget(text, QStringLiteral("0,0,l,t"));
    auto *scroll = new QScrollArea;
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    grid->addWidget(scroll, QStringLiteral("1,3,4,3"));

    if (!sizeText.isNull())
        grid->addWidget(new QLabel(sizeText), QStringLiteral("1,5,4,5"));

    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    grid->addWidget(cancel, QStringLiteral("2,7"));
    auto *update = new QPushButton(QStringLiteral("Update"));
    // The callback must hold a function, because calling an empty std::function throws.
    connect(update, &QPushButton::clicked, this, [this, onUpdate = std::move(onUpdate)] {
        close();
        onUpdate();
    });
    DialogDefaults::setMainAction(update);
    grid->addWidget(update, QStringLiteral("4,7"));
}

} // namespace orvella
