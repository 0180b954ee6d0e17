/*
 * Shows two check boxes for how the event's images are prepared and starts the update when the
 * user continues. Each tick is written to WebAlbumPreferences at once, while the values read at
 * construction are kept so that reject can put them back. Both boxes and both buttons go through
 * actionPerformed, told apart by a command string. The dialog also records whether a box was
 * toggled, which decides whether the settings are saved and whether the update empties the event
 * first.
 */
#include "storefront/ui/ManageImages.h"

#include "base/Console.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "storefront/WebAlbumPreferences.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace orvella {

// The two "before" values are read here, ahead of any toggle, and are what reject restores. The
// dialog shows itself at the end, so creating it is enough.
ManageImages::AlbumImageOptions::AlbumImageOptions(ManageImages &editor)
    : QDialog(editor.getFrame())
    , m_editor(editor)
    , m_crop(new QCheckBox(this))
    , m_watermark(new QCheckBox(this))
    , m_cropBefore(WebAlbumPreferences::getShowCroppedImage())
    , m_watermarkBefore(WebAlbumPreferences::getShowWatermark())
{
    setWindowTitle(QStringLiteral("Image Options"));
    setModal(true);
    setFixedSize(WIDTH, HEIGHT);
    constexpr double P = TableLayout::PREFERRED;
    auto *layout = new TableLayout({15, TableLayout::FILL, 15}, {10, P, 10, P, 10, P, 5, P, TableLayout::FILL, P, 10}, this);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=4><b>Select Image Options"), this),
                      QStringLiteral("1,1"));
    // Builds one row: the check box at the top left, a gap of 5 and the wrapping label in the
    // remaining width. The check box moves from the dialog to the row, which then owns it.
    const auto box = [this](QCheckBox *check, const QString &text, bool ticked, const char *command) {
        // A check box shows no rich text: the label beside it carries the words and takes the clicks.
        auto *row = new QWidget(this);
        auto *rowLayout = new TableLayout({P, 5, TableLayout::FILL}, {P}, row);
        check->setParent(row);
        // Set before toggled is connected, so the starting state does not count as a change made
        // by the user.
        check->setChecked(ticked);
        check->setAccessibleName(text);
        auto *label = new QLabel(text, row);
        label->setWordWrap(true);
        label->setBuddy(check);
        rowLayout->addWidget(check, QStringLiteral("0,0,c,t"));
        rowLayout->addWidget(label, QStringLiteral("2,0"));
        connect(check, &QCheckBox::toggled, this, [this, name = QString::fromLatin1(command)] { actionPerformed(name); });
        return row;
    };
    layout->addWidget(box(m_crop,
                          QStringLiteral("<html>Crop images for the online event using the first Crop Mask in each "
                                         "image's list of Crop Masks."),
                          m_cropBefore,
                          "cropped"),
                      QStringLiteral("1,3"));
    auto *note = new QLabel(QStringLiteral("<html>The \"Proof\" watermark will be centered horizontally and in the "
                                           "bottom half of the image vertically."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note, QStringLiteral("1,5"));
    layout->addWidget(box(m_watermark,
                          QStringLiteral("<html>Put a \"Proof\" watermark on the low-resolution images displayed in "
                                         "the event."),
                          m_watermarkBefore,
                          "watermark"),
                      QStringLiteral("1,7"));
    auto *buttons = new QWidget(this);
    auto *buttonLayout = new TableLayout({TableLayout::FILL, P, 10, P, TableLayout::FILL}, {P}, buttons);
    const struct
    {
        const char *text;
        const char *command;
        const char *cell;
    } commands[] = {{"Cancel", "cancel", "1,0"}, {"Continue", "save", "3,0"}};
    for (const auto &entry : commands) {
        auto *button = new QPushButton(QString::fromLatin1(entry.text), buttons);
        connect(button, &QPushButton::clicked, this, [this, name = QString::fromLatin1(entry.command)] {
            actionPerformed(name);
        });
        buttonLayout->addWidget(button, QString::fromLatin1(entry.cell));
        // "Continue" is made the dialog's main action; "Cancel" stays an ordinary button.
        if (qstrcmp(entry.command, "save") == 0)
            DialogDefaults::setMainAction(button);
    }
    layout->addWidget(buttons, QStringLiteral("1,9"));
    if (QWidget *frame = editor.getFrame())
        move(WidgetUtils::getLocationRelativeTo(this, frame));
    show();
}

// Toggles change the settings straight away; "save" and "cancel" end the dialog. A box ticked and
// then unticked still leaves m_changed set.
void ManageImages::AlbumImageOptions::actionPerformed(const QString &command)
{
    if (command == QLatin1String("cropped")) {
        WebAlbumPreferences::setShowCroppedImage(m_crop->isChecked());
        m_changed = true;
    } else if (command == QLatin1String("watermark")) {
        WebAlbumPreferences::setShowWatermark(m_watermark->isChecked());
        m_changed = true;
    } else if (command == QLatin1String("save")) {
        // The settings file is written only after a toggle. A failed write is logged and the
        // update still starts, using the values already set.
        if (m_changed) {
            const IoStatus saved = WebAlbumPreferences::saveWebAlbumPreferences();
            if (!saved)
                Console::errorLog(QStringLiteral("Could not save the storefront settings: ") + saved.errorMessage());
        }
        // The changed flag is passed as clearFirst, so after a toggle the run posts an empty group
        // list before the real one. The call returns at once, and the dialog closes while the
        // image limit is still being asked.
        m_editor.updateAlbum(m_changed);
        accept();
        deleteLater();
    } else if (command == QLatin1String("cancel")) {
        reject();
    }
}

void ManageImages::AlbumImageOptions::reject()
{
    // The choices as they were when the dialog opened; the rest of the settings, the login's
    // digest kept for this run among them, stays as it is.
    if (m_changed) {
        // Only these two values are put back; nothing is written to the file, since toggles never
        // saved it.
        WebAlbumPreferences::setShowCroppedImage(m_cropBefore);
        WebAlbumPreferences::setShowWatermark(m_watermarkBefore);
    }
    QDialog::reject();
    deleteLater();
}

} // namespace orvella
