/*
 * Builds the Edit / Order preferences page in one constructor, section by section down a single
 * grid. Controls start from the stored preferences, and each user action writes its own preference
 * immediately. The handlers use signals that only the user's actions raise, so loading the values
 * never writes them back. Two of the options also tell the owning dialog that the editor needs a
 * refresh, and the dialog remembers whether the note about group lists has been shown.
 */
#include "preferences/ImageEditorPrefs.h"

#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/StudioPreferences.h"
#include "framework/TableLayout.h"
#include "preferences/UserPreferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <iterator>

namespace orvella {

namespace {

// The aspect-ratio items and the values they store; the first also stands for any value not
// listed, which stays stored until an item is chosen.
struct ImageEditorPrefsAspect
{
    const char *item;
    double stored;
};

// The combo box is filled in this order, and an item's index is used to look up its value here, so
// the two must stay in step.
const ImageEditorPrefsAspect imageEditorPrefsAspects[] = {
    {"4x6", 1.5},
    {"5x7", 1.4},
    {"8x10", 1.25},
    {"Square", 1.0},
    {"Full Frame", -1.0},
};

// Word wrap lets a long heading break within the page's width instead of forcing it wider.
QLabel *imageEditorPrefsHeading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

ImageEditorPrefs::ImageEditorPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
    const double preferred = TableLayout::PREFERRED;
    // Headings and controls take their preferred height; every other row is a 5-pixel gap.
    QList<double> rows(31, 5);
    // A control placed in a row missing from this list would be squeezed into 5 pixels. Runs of
    // gap rows separate the sections: rows 6 to 11 put 30 pixels between the aspect ratio and the
    // next heading.
    for (const int row : {4, 5, 12, 14, 15, 17, 18, 19, 20, 22, 23, 24, 26, 27, 29})
        rows[row] = preferred;
    TableLayout *grid = buildPanel(QStringLiteral("Edit / Order Preferences"),
                                   {5, preferred, preferred, 60, 60, 5, 5, 5, TableLayout::FILL, 5},
                                   rows);

    grid->addWidget(imageEditorPrefsHeading(QStringLiteral("<html><b>Default Aspect Ratio for Crop Masks")),
                    QStringLiteral("1,4,8,4"));
    grid->addWidget(new QLabel(QStringLiteral("Aspect Ratio of a: ")), QStringLiteral("1,5,2,5"));
    auto *aspect = new QComboBox;
    const double stored = ImagePreferences::getDefaultCropSetAR();
    for (const ImageEditorPrefsAspect &entry : imageEditorPrefsAspects) {
        aspect->addItem(QString::fromLatin1(entry.item));
        // An exact comparison: a stored 1.25 selects "8x10" at index 2. For an unlisted value such
        // as 1.33 nothing matches, and the box stays on its first item, which it selected by
        // itself when that was added.
        if (entry.stored == stored)
            aspect->setCurrentIndex(aspect->count() - 1);
    }
    // activated fires only when the user picks an item, even the one already shown. With an
    // unlisted value stored, picking the displayed "4x6" therefore still stores 1.5, which a
    // signal for index changes would miss.
    connect(aspect, &QComboBox::activated, this, [](int index) {
        if (index >= 0 && index < int(std::size(imageEditorPrefsAspects)))
            ImagePreferences::setDefaultCropSetAR(imageEditorPrefsAspects[index].stored);
    });
    grid->addWidget(aspect, QStringLiteral("3,5,5,5"));

    grid->addWidget(
        imageEditorPrefsHeading(QStringLiteral("<html><b>Image list to step through in Edit/Order")),
        QStringLiteral("1,12,8,12"));
    auto *showAll = new QRadioButton;
    auto *groupOnly = new QRadioButton;
    // Ties the two buttons together explicitly, so that they exclude each other whatever widgets
    // they are placed in and stay independent of the crop mask choices below.
    auto *listGroup = new QButtonGroup(this);
    listGroup->addButton(showAll);
    listGroup->addButton(groupOnly);
    (ImagePreferences::getShowAllImagesInEditOrder() ? showAll : groupOnly)->setChecked(true);
    connect(showAll, &QRadioButton::clicked, this, [showAll] {
        ImagePreferences::setShowAllImagesInEditOrder(showAll->isChecked());
    });
    connect(groupOnly, &QRadioButton::clicked, this, [this, groupOnly] {
        // The flag lives in the dialog, so the note appears at most once for each dialog, however
        // often the button is clicked. "this->" is needed because the constructor's parameter
        // hides the function of the same name.
        if (!this->dialog().isGroupListNoteShown()) {
            UiUtils::showMessageLater(&this->dialog(),
                                      QStringLiteral("<html><b>Please Note:</b> Selecting this option will "
                                                     "only show the images in <p>the Edit / "
                                                     "Order screen from the group you have selected from "
                                                     "the<p>\"View Group\" drop down on the "
                                                     "Light Table. <p><p>If you do select this option you "
                                                     "can expect images to be <p>immediately "
                                                     "reclassified if you use the grouping check boxes <p>on "
                                                     "the Edit / Order screen (the images "
                                                     "will disappear from the <p>Edit / Order screen if they "
                                                     "are no longer in the group you are "
                                                     "viewing)."),
                                      QStringLiteral("What will happen"),
                                      UserDialogs::PLAIN_MESSAGE);
            this->dialog().setGroupListNoteShown();
        }
        // Stored whether or not the note was shown. After the click the button is checked, so this
        // stores false: not all images.
        ImagePreferences::setShowAllImagesInEditOrder(!groupOnly->isChecked());
    });
    grid->addWidget(withText(showAll, QStringLiteral("Show All images all of the time")),
                    QStringLiteral("1,14,8,14"));
    grid->addWidget(
        withText(groupOnly,
                 QStringLiteral("<html>Show images from the group currently selected on the Light Table")),
        QStringLiteral("1,15,8,15"));

    grid->addWidget(imageEditorPrefsHeading(
                        QStringLiteral("<html><b>Adding new crop masks when the aspect ratio changes")),
                    QStringLiteral("1,17,8,17"));
    // These buttons go straight into the page, so without a group of their own they could exclude
    // other radio buttons that share the same parent.
    auto *maskGroup = new QButtonGroup(this);
    const int autoCropMask = ImagePreferences::getCAutoCropMask();
    // One choice: its caption, the value it stores and its cell in the grid.
    struct MaskChoice
    {
        const char *text;
        int stored;
        const char *cell;
    };
    const MaskChoice maskChoices[] = {
        {"Ask before creating new crop masks", -1, "1,18,8,18"},
        {"Create new crop mask automatically", 0, "1,19,8,19"},
        {"Never add new crop masks", 1, "1,20,8,20"},
    };
    for (const MaskChoice &choice : maskChoices) {
        auto *radio = new QRadioButton(QString::fromLatin1(choice.text));
        maskGroup->addButton(radio);
        const bool never = choice.stored == 1;
        // Exactly one button starts checked whatever is stored: -1 selects "Ask", 0 selects
        // "Create", and any other number, 1 or 5 alike, selects "Never". An unusual number stays
        // stored until a button is clicked.
        radio->setChecked(never ? autoCropMask != -1 && autoCropMask != 0 : autoCropMask == choice.stored);
        const int value = choice.stored;
        // The value is copied into the handler because maskChoices is local and gone by the time
        // of a click.
        connect(radio, &QRadioButton::clicked, this, [value] { ImagePreferences::setCAutoCropMask(value); });
        grid->addWidget(radio, QString::fromLatin1(choice.cell));
    }

    grid->addWidget(imageEditorPrefsHeading(QStringLiteral("<html><b>Initially selected crop mask")),
                    QStringLiteral("1,22,8,22"));
    auto *preferOrdered = new QCheckBox(QStringLiteral("Select the first crop mask with orders"));
    preferOrdered->setChecked(ImagePreferences::getPreferOrderedCropMask());
    // clicked passes the box's new state, so the handler need not read the box.
    connect(preferOrdered, &QCheckBox::clicked, this, [](bool checked) {
        ImagePreferences::setPreferOrderedCropMask(checked);
    });
    grid->addWidget(preferOrdered, QStringLiteral("1,23,8,23"));
    auto *preferAlbum = new QCheckBox;
    preferAlbum->setChecked(ImagePreferences::getPreferAlbumCropMask());
    connect(preferAlbum, &QCheckBox::clicked, this, [](bool checked) {
        ImagePreferences::setPreferAlbumCropMask(checked);
    });
    grid->addWidget(
        withText(preferAlbum,
                 QStringLiteral("<html>Select the first crop mask associated with the open album (has "
                                "priority over the previous preference)")),
        QStringLiteral("1,24,8,24"));

    grid->addWidget(imageEditorPrefsHeading(QStringLiteral("<html><b>Options/Screen layout")),
                    QStringLiteral("1,26,8,26"));
    auto *oldStyle = new QCheckBox;
    oldStyle->setChecked(ImagePreferences::getUseOldStyleCropSettings());
    connect(oldStyle, &QCheckBox::clicked, this, [this](bool checked) {
        ImagePreferences::setUseOldStyleCropSettings(checked);
        // The preference is stored first, so the new value is already in place when the dialog
        // acts on the refresh mark. The crop mask options above set no such mark.
        this->dialog().setEditorRefresh();
    });
    grid->addWidget(withText(oldStyle, QStringLiteral("<html>Show crop-list and crop options as per v3.0")),
                    QStringLiteral("1,27,8,27"));
    auto *pricing = new QCheckBox(QStringLiteral("Show Price List in \"Edit/Order\" Screen"));
    pricing->setChecked(StudioPreferences::getIsEditOrderPricingVisible());
    connect(pricing, &QCheckBox::clicked, this, [this](bool checked) {
        StudioPreferences::setIsEditOrderPricingVisible(checked);
        // Showing or hiding the price list also changes the editor's layout, so it asks for the
        // same refresh.
        this->dialog().setEditorRefresh();
    });
    grid->addWidget(pricing, QStringLiteral("1,29,8,29"));
}

QString ImageEditorPrefs::toString() const
{
    return QStringLiteral("Edit / Order");
}

} // namespace orvella
