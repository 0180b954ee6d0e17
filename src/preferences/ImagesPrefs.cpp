/*
 * Builds every control of the section once, in the constructor, each one filled from
 * ImagePreferences. From there values travel back by two routes. The size spinner and the hidden
 * quality spinner have no handler here and are handed to the dialog, which reads them later. The
 * radio buttons and check boxes write straight to ImagePreferences from their click handlers, so
 * closing the dialog another way does not take those changes back.
 */
#include "preferences/ImagesPrefs.h"

#include "base/settings/ImagePreferences.h"
#include "base/settings/SystemPlatform.h"
#include "framework/TableLayout.h"
#include "preferences/UserPreferences.h"
#include "widgets/spinner/SpinnerControl.h"
#include "widgets/spinner/SpinnerListModel.h"
#include "widgets/spinner/SpinnerNumberModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <cmath>
#include <memory>

namespace orvella {

namespace {

QLabel *imagesPrefsLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

ImagesPrefs::ImagesPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
    const double preferred = TableLayout::PREFERRED;
    // Cells are addressed from zero as column,row or as first column,first row,last column,last
    // row, so "1,1,8,1" spans columns 1 to 8 of row 1. The rows run from 0 to 19, with the fixed 5
    // and 10 entries as spacing. A row added or removed here shifts the number in each later
    // placement string.
    TableLayout *grid = buildPanel(QStringLiteral("Image Preferences"),
                                   {5, preferred, 60, 60, 5, 5, 5, 5, TableLayout::FILL, 5},
                                   {5,  preferred, 40,        5, 5,         5,  5,         preferred, 5,  24,
                                    24, 10,        preferred, 5, preferred, 10, preferred, 5,         24, 5});

    grid->addWidget(
        imagesPrefsLabel(QStringLiteral(
            "<html><b>Low-Res Proxy Images</b><p> Images displayed in the Edit/Order screen are low "
            "resolution copies of your high resolution images. You can modify the size of the low "
            "resolution images by changing the value below. <b>PLEASE NOTE: changes will not take "
            "place until you add more images.</b>")),
        QStringLiteral("1,1,8,1"));
    // The label's column ends where the field's begins: its own margin keeps the text off the field.
    QLabel *sizeLabel
        = imagesPrefsLabel(QStringLiteral("<html>Low-Res Proxy Image Size<br>(pixels on longest side)"));
    sizeLabel->setContentsMargins(0, 0, 8, 0);
    grid->addWidget(sizeLabel, QStringLiteral("1,2,r,c"));
    // The 600 is only the model's starting value; the stored size replaces it in the next
    // statement.
    auto *size = new SpinnerControl(std::make_unique<SpinnerNumberModel>(600, 400, 1200, 10));
    size->setValue(ImagePreferences::getLowResSize());
    // At its own height in the tall row, so its arrows stand beside the field they step.
    grid->addWidget(size, QStringLiteral("2,2,3,2,f,c"));
    dialog.setProxySizeSpinner(size);

    // Never shown: it only puts a stored quality off the 0.01 grid onto it at Save & Close. A
    // stored quality outside the list gives it no item, and it commits nothing.
    const double index = std::trunc(ImagePreferences::getLowResResolution() * 100 - 50);
    // The index counts hundredths above 0.50: a stored 0.75 gives 25, while 0.45 gives -5 and
    // creates no spinner. The upper bound of 50 relies on the quality model holding at least 51
    // items, because at() needs a valid index.
    if (index >= 0 && index <= 50) {
        // This spinner is not placed in the grid, so it needs the section as its parent to be
        // owned.
        auto *quality = new SpinnerControl(UserPreferences::getSpinQualityModel(), this);
        quality->hide();
        auto *items = static_cast<SpinnerListModel *>(quality->getModel());
        quality->setValue(items->getList().at(static_cast<int>(index)));
        dialog.setProxyQualitySelector(quality);
    }

    grid->addWidget(imagesPrefsLabel(QStringLiteral("<html><b>Low-Res Proxy Image Display Quality")),
                    QStringLiteral("1,7,8,7"));
    auto *fast = new QRadioButton(QStringLiteral("Normal quality (faster)"));
    auto *best = new QRadioButton(SystemPlatform::isMac()
                                      ? QStringLiteral("Super high quality (slow when adding images)")
                                      : QStringLiteral("Super high quality (very slow when adding images)"));
    auto *qualityGroup = new QButtonGroup(this);
    qualityGroup->addButton(fast);
    qualityGroup->addButton(best);
    (ImagePreferences::getUseFastScaling() ? fast : best)->setChecked(true);
    // clicked comes from the user's action and not from setChecked, so showing the stored choice
    // writes nothing. Both handlers write the same flag: clicking the second button finds it
    // checked and stores false.
    connect(fast, &QRadioButton::clicked, this, [fast] {
        ImagePreferences::setUseFastScaling(fast->isChecked());
    });
    connect(best, &QRadioButton::clicked, this, [best] {
        ImagePreferences::setUseFastScaling(!best->isChecked());
    });
    grid->addWidget(fast, QStringLiteral("1,9,8,9"));
    grid->addWidget(best, QStringLiteral("1,10,8,10"));

    grid->addWidget(imagesPrefsLabel(QStringLiteral("<html><b>Image Import")), QStringLiteral("1,12,8,12"));
    // The box has no text of its own because QCheckBox does not render markup; the HTML is passed
    // to withText instead.
    auto *rotate = new QCheckBox;
    rotate->setChecked(ImagePreferences::getRotateOnImport());
    connect(rotate, &QCheckBox::clicked, this, [](bool checked) {
        ImagePreferences::setRotateOnImport(checked);
    });
    grid->addWidget(
        withText(rotate,
                 QStringLiteral("<html>Rotate images based on Exif-Data rotation.<p><b>Note:</b> This "
                                "will <i>not</i> rotate your original High-Res Image")),
        QStringLiteral("1,14,8,14"));

    grid->addWidget(imagesPrefsLabel(QStringLiteral("<html><b>Resolution Warnings")),
                    QStringLiteral("1,16,8,16"));
    auto *checkRes = new QCheckBox;
    checkRes->setChecked(ImagePreferences::getCheckRes());
    connect(
        checkRes, &QCheckBox::clicked, this, [](bool checked) { ImagePreferences::setCheckRes(checked); });
    grid->addWidget(withText(checkRes, QStringLiteral("<html>Show resolution warnings")),
                    QStringLiteral("1,18,8,18"));
}

QString ImagesPrefs::toString() const
{
    return QStringLiteral("Images");
}

} // namespace orvella
