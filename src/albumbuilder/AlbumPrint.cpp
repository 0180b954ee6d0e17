/*
 * Lets the user choose a print size, layout or structure, and two options, then starts a print or
 * opens a preview. The controls write their choices straight into members, and nothing is exported
 * until a button is pressed. print() and preview() then each build a new AlbumStructureExport from
 * those members, so a later change in the dialog calls for a new export. The picture and
 * description labels only illustrate the current choice.
 */
#include "albumbuilder/AlbumPrint.h"

#include "albumbuilder/AlbumStructureExport.h"
#include "base/AppState.h"
#include "base/SystemResources.h"
#include "base/settings/SystemPlatform.h"
#include "framework/PrintPreview.h"
#include "framework/TableLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace orvella {

void AlbumPrint::open(BuildAlbum &album, QWidget *owner)
{
    // The dialog lives on the stack and is destroyed as soon as exec() returns, so work that
    // outlasts it cannot rely on its members.
    AlbumPrint dialog(album, owner);
    dialog.exec();
}

AlbumPrint::AlbumPrint(BuildAlbum &album, QWidget *owner)
    : QDialog(owner)
    , m_album(album)
    , m_sizeNames{QStringLiteral("Thumbnails"), QStringLiteral("Medium"), QStringLiteral("Large")}
    , m_layoutDescription(QStringLiteral("<html><font size=4><b><u>Description</u></b></font><p>The album layout "
                                         "prints the album mats and their images as they are shown in Album Builder."))
    , m_structureDescription(QStringLiteral("<html><font size=4><b><u>Description</u></b></font><p>The album "
                                            "structure shows the mats, their layout id's, the location of the images, "
                                            "and the corresponding image names."))
{
    setWindowTitle(QStringLiteral("Print Album"));
    setModal(true);
    buildPanel();
}

AlbumPrint::~AlbumPrint() = default;

void AlbumPrint::buildPanel()
{
    auto *layout = new TableLayout({10, 75, 10, 120, 10, 75, 10, 115, 10}, {10, 25, 10, 200, 10, 25, 25, 2, 28, 10},
                                   this);
    layout->addWidget(buildChoiceRow(), QStringLiteral("0,1,8,1"));

    // Both labels have to exist before setPrintSize() runs at the end of this method, because it
    // writes to the picture label without a null check.
    m_pictureLabel = new QLabel;
    m_pictureLabel->setObjectName(QStringLiteral("picture"));
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pictureLabel, QStringLiteral("1,3,5,3"));
    m_descriptionLabel = new QLabel(m_layoutDescription);
    m_descriptionLabel->setObjectName(QStringLiteral("description"));
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_descriptionLabel, QStringLiteral("7,3"));

    auto *names = new QCheckBox(QStringLiteral("Print image names on the mats"));
    // The box starts unchecked and m_imageNames starts false, so the two agree without a first
    // call; a different default has to be set in both places. The same holds for the white mats
    // box.
    connect(names, &QCheckBox::toggled, this, [this](bool on) { m_imageNames = on; });
    layout->addWidget(names, QStringLiteral("1,5,7,5"));
    auto *white = new QCheckBox(QStringLiteral("Print white mats (to save ink)"));
    connect(white, &QCheckBox::toggled, this, [this](bool on) { m_whiteMats = on; });
    layout->addWidget(white, QStringLiteral("1,6,7,6"));

    auto *printButton = new QPushButton(QStringLiteral("Print"));
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    layout->addWidget(printButton, QStringLiteral("1,8"));
    // Enter presses Print unless another button of the dialog has the focus.
    printButton->setDefault(true);
    auto *previewButton = new QPushButton(QStringLiteral("Print Preview"));
    connect(previewButton, &QPushButton::clicked, this, [this] { preview(); });
    layout->addWidget(previewButton, QStringLiteral("3,8"));
    auto *closeButton = new QPushButton(QStringLiteral("Close"));
    connect(closeButton, &QPushButton::clicked, this, [this] { closeAlbumPrint(); });
    layout->addWidget(closeButton, QStringLiteral("5,8"));

    // Filling the size box does not run its handler, so the first size is applied here. It gives
    // 110 and the matching picture, in step with the box's first entry.
    setPrintSize(m_sizeNames.first());
    setFixedSize(WIDTH, HEIGHT);
    if (const QWidget *mainWindow = AppState::getDialogParent()) {
        const QRect frame = mainWindow->geometry();
        // Centres the dialog on the main window: with a window at 0,0 of 1000 by 800, x is 500 -
        // 220 = 280 and y is 400 - 186 = 214.
        move(frame.x() + frame.width() / 2 - WIDTH / 2, frame.y() + frame.height() / 2 - HEIGHT / 2);
    }
}

QWidget *AlbumPrint::buildChoiceRow()
{
    const bool mac = SystemPlatform::isMac();
    // The two sets of widths share out the same total: 65 + 10 + 110 + 10 + 65 + 10 + 145 = 415 on
    // the Mac, and 80 + 10 + 110 + 10 + 80 + 10 + 115 = 415 elsewhere. A change to one width needs
    // a matching change in the other.
    const double a = mac ? 65 : 80;
    const double b = mac ? 145 : 115;
    auto *row = new QWidget;
    auto *layout = new TableLayout({0, a, 10, 110, 10, a, 10, b, 0}, {25}, row);
    layout->addWidget(new QLabel(QStringLiteral("Size : ")), QStringLiteral("1,0,r,c"));
    auto *sizes = new QComboBox;
    sizes->setObjectName(QStringLiteral("size"));
    sizes->addItems(m_sizeNames);
    // activated is emitted only when the user picks an entry, not when the code fills the box or
    // changes its row.
    connect(sizes, &QComboBox::activated, this, [this, sizes] { setPrintSize(sizes->currentText()); });
    layout->addWidget(sizes, QStringLiteral("2,0,4,0"));
    layout->addWidget(new QLabel(QStringLiteral("Print : ")), QStringLiteral("5,0,r,c"));
    auto *kinds = new QComboBox;
    kinds->setObjectName(QStringLiteral("print"));
    kinds->addItems({QStringLiteral("Album Layout"), QStringLiteral("Album Structure")});
    connect(kinds, &QComboBox::activated, this, [this, kinds] {
        // The entry's text is the key here: a new wording in addItems() must be repeated in this
        // test, or both entries would choose the structure.
        if (kinds->currentText() == QLatin1String("Album Layout"))
            showAlbumLayout();
        else
            showAlbumStructure();
    });
    layout->addWidget(kinds, QStringLiteral("6,0,7,0"));
    return row;
}

void AlbumPrint::setPrintSize(const QString &sizeName)
{
    QString picture;
    // Names are matched by their position in m_sizeNames, so the order of that list fixes which
    // size each one gives. A name that is neither of the first two is taken as the largest, 300.
    if (sizeName == m_sizeNames.at(0)) {
        m_printSize = 110;
        picture = QStringLiteral("Structure4.gif");
    } else if (sizeName == m_sizeNames.at(1)) {
        m_printSize = 200;
        picture = QStringLiteral("Structure2.gif");
    } else {
        m_printSize = 300;
        picture = QStringLiteral("Structure1.gif");
    }
    const QImage image = SystemResources::getImageIcon(picture);
    // Without an image the label is emptied, so that the picture of the previous size does not
    // stay beside the new one.
    if (image.isNull())
        m_pictureLabel->clear();
    else
        m_pictureLabel->setPixmap(QPixmap::fromImage(image));
    update();
}

void AlbumPrint::showAlbumLayout()
{
    m_descriptionLabel->setText(m_layoutDescription);
    m_structure = false;
}

void AlbumPrint::showAlbumStructure()
{
    m_descriptionLabel->setText(m_structureDescription);
    m_structure = true;
}

void AlbumPrint::print()
{
    // The shared pointer is a temporary: the dialog gives up its share at the end of this
    // statement and keeps no handle to the running print.
    std::make_shared<AlbumStructureExport>(m_album, m_printSize, m_whiteMats, m_structure, m_imageNames, 150, this)
        ->start();
}

void AlbumPrint::preview()
{
    // Takes the same choices as print(), with 72 in place of 150.
    const auto document = std::make_shared<AlbumStructureExport>(m_album, m_printSize, m_whiteMats, m_structure,
                                                                 m_imageNames, 72, this);
    auto *window = new PrintPreview(this, true);
    // The window is on the heap and no member keeps it, so it deletes itself when the user closes
    // it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setDocument(document);
}

void AlbumPrint::closeAlbumPrint()
{
    // Closing a QDialog rejects it, which ends exec() in open().
    close();
}

} // namespace orvella
