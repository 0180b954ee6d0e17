// The road of one order as a photographer drives it, by mouse and keys in the program's windows:
// a new project of camera files, three ranked, a group filled by drag and drop, crops and
// quantities on the Edit/Order tab, a tone and a paper, Create Lab Order and an upload that loses
// its connection once. Then what the lab holds against what was built and entered, and everything
// again after the program has quit and started anew.

#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "editor/ImageOrderThumbView.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "image/ImageUtils.h"
#include "lighttable/ImageArrayTransfer.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTableDnD.h"
#include "lighttable/LightTablePanel.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/PassiveImageImporter.h"
#include "project/group/ImageGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/ui/ImageFiling.h"

#include "shell/MainWindowFixture.h"
#include "support/DragEvents.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/FileFixtures.h"
#include "support/LightTableCells.h"
#include "support/OrderRoadSession.h"
#include "support/OutsideTool.h"
#include "support/QuantityEntry.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAbstractItemModel>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace orvella {
namespace {

using test::ScriptedUser;

// Every wait of the road; it only guards against a hang, so a loaded machine passes.
constexpr int roadDeadlineMs = 60000;
// Photos 0 to 2 are ranked and 3 to 5 go into the group, and the turned photo is index 3, so a
// change of this count also touches those lists.
constexpr int roadPhotos = 6;
// The camera file that the camera held turned a quarter (EXIF orientation 6).
constexpr int roadTurnedPhoto = 3;
// The turned photo is expected with these sides swapped, and the order document is checked against
// the literal texts 2000 and 3000, so the three places change together.
const QSize roadPhotoPixels(3000, 2000);
// The ampersand is markup in XML and marks a mnemonic in Qt's menu texts. The name is compared
// after creation and after the restart, and the project is reopened by it from the File menu.
const QString roadProjectName = QStringLiteral("Smith & Sons");
const QString roadGroupName = QStringLiteral("Selects");
const QString roadWizardTitle = QStringLiteral("Create Lab Order");

// Indexes 0 to 5 give IMG_4101.JPG to IMG_4106.JPG. The numbers have the same length, so sorting
// the names as text keeps the index order, which the expected lists rely on.
QString roadPhotoName(int index)
{
    return QStringLiteral("IMG_%1.JPG").arg(4101 + index);
}

// A landscape in a hue of its own for each index: sky, a sun and a hill.
QImage roadPhoto(int index)
{
    QImage picture(roadPhotoPixels, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hues for indexes 0 to 5 are 20, 73, 126, 179, 232 and 285, so no two photos share one.
    const int hue = (index * 53 + 20) % 360;
    QLinearGradient sky(0, 0, 0, picture.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 150, 250));
    sky.setColorAt(1, QColor::fromHsv((hue + 50) % 360, 70, 230));
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(50, 160, 255));
    // The sun moves right with the index, from x = 400 to x = 1650, which stays inside the 3000
    // pixels.
    painter.drawEllipse(QPointF(400 + index * 250, 380), 160, 160);
    painter.setBrush(QColor::fromHsv((hue + 140) % 360, 160, 120));
    // The centre lies near or below the bottom edge, so just the top of the ellipse shows as a
    // hill: its crest is at y = 1200 for index 0 and at y = 1000 for index 5.
    painter.drawEllipse(QPointF(1200, 2100 - index * 40), 1500, 900);
    // Drawing is finished before the loop below writes to the same image's memory through
    // scanLine.
    painter.end();
    // A camera's grain, the same on every run, so the files are the size of photos rather than
    // of drawings.
    quint32 seed = 4101u + quint32(index);
    for (int y = 0; y < picture.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            int grain[3];
            for (int &channel : grain) {
                // A linear congruential step; the unsigned product wraps modulo 2^32, which the
                // language defines, so the sequence is the same on every platform.
                seed = seed * 1664525u + 1013904223u;
                // The top seven bits give 0 to 127, shifted to -64 to 63. The high bits are used
                // because the low bits of such a generator repeat after short periods.
                channel = int(seed >> 25) - 64;
            }
            // Clamping keeps a channel from wrapping into its neighbour: a sky value of 250 with a
            // grain of 63 would be 313 and becomes 255.
            row[x] = qRgb(qBound(0, qRed(row[x]) + grain[0], 255),
                          qBound(0, qGreen(row[x]) + grain[1], 255),
                          qBound(0, qBlue(row[x]) + grain[2], 255));
        }
    }
    return picture;
}

// Every file below the folder.
QStringList roadFilesBelow(const QString &folder)
{
    QStringList files;
    // The filter lacks QDir::Hidden, so hidden files are not listed. The walk has no promised
    // order, and a folder that does not exist gives an empty list.
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << walk.next();
    return files;
}

// "name size-id qty" for every line of the order document, in its order.
QStringList roadDocumentLines(const pugi::xml_document &document)
{
    // The lines keep the document's own order, so a caller that compares them with a sorted list
    // sorts them first. A missing element gives an empty pugixml node, whose loop runs zero times
    // or whose text is empty.
    QStringList lines;
    for (const pugi::xml_node &info : document.document_element().children("image-info")) {
        for (const pugi::xml_node &size : info.child("image-sizes").children("image-size"))
            lines << QString::fromUtf8(info.child_value("name")) + QLatin1Char(' ')
                         + QString::fromUtf8(size.child_value("size-id")) + QLatin1Char(' ')
                         + QString::fromUtf8(size.child_value("qty"));
    }
    return lines;
}

// The same lines of the project's current order, image by image in the project's order.
QStringList roadOrderLines(const ImageProject &project)
{
    QStringList lines;
    // A project without a current order gives an empty list, so a comparison with the entered
    // lines fails with a readable difference.
    const Order *order = project.getCurrentOrder();
    if (!order)
        return lines;
    for (const std::shared_ptr<ImageData> &image : project.getList()) {
        // A photo for which nothing was ordered may have no entry here and adds no line.
        const std::shared_ptr<ImageOrder> imageOrder = order->getImageOrder(*image);
        if (!imageOrder)
            continue;
        // Sizes whose quantity is zero are left out, so a size that is merely listed does not
        // count as ordered.
        for (const ImageOrder::Qty &line : imageOrder->getOrders()) {
            if (line.getQty() > 0)
                lines << image->getName() + QLatin1Char(' ') + line.getImageSize()->getID() + QLatin1Char(' ')
                             + QString::number(line.getQty());
        }
    }
    // The final order is that of the text, not of the project: "IMG_4101.JPG 4x6 1" comes before
    // "IMG_4101.JPG 8x10 2". The expected list in the test is written in this order.
    lines.sort();
    return lines;
}

// Sorted, so a comparison tells which photos are in the group and not in what order they were
// added.
QStringList roadNames(const ImageGroup &group)
{
    QStringList names;
    for (const std::shared_ptr<ImageData> &image : group.getImageDataList())
        names << image->getName();
    names.sort();
    return names;
}

// The crop's values are fractions of the picture. The tolerance lets the last bits of a double
// differ, but not a value saved with few digits: 0.123456789 written as 0.123457 is off by about
// 2e-7 and fails.
void roadExpectSameRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// Adds two local servers to the main window's fixture, one for the maker and one for the lab, and
// a session built on both. The helpers below act through mouse and key events on the real widgets,
// and the fatal checks in the void ones end just the helper, which is why the test wraps those
// calls in ASSERT_NO_FATAL_FAILURE.
class OrderRoadTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Both servers must be listening before the session is built on them.
        ASSERT_TRUE(m_maker.isListening()) << m_maker.errorString().toStdString();
        ASSERT_TRUE(m_lab.isListening());
        // The values lie far below the 60 seconds the road waits for a result, so an upload that
        // runs into one of them still has time to go on before the test gives up.
        const UploadOrder::Timeouts timeouts{std::chrono::milliseconds(5000),
                                             std::chrono::milliseconds(5000),
                                             std::chrono::milliseconds(5000),
                                             std::chrono::milliseconds(100)};
        m_road = std::make_unique<test::OrderRoadSession>(m_maker, m_lab, timeouts);
    }

    void TearDown() override
    {
        // The session goes first, in the reverse order of SetUp, while the servers it was given
        // still exist. When SetUp stopped before creating it, the reset of the empty pointer does
        // nothing.
        m_road.reset();
        MainWindowFixture::TearDown();
    }

    // The camera's card: landscape files with the camera's EXIF, one of them held turned.
    QString writeCameraFolder()
    {
        const QString camera = pathInHome(QStringLiteral("card/DCIM"));
        EXPECT_TRUE(QDir().mkpath(camera));
        QStringList files;
        for (int index = 0; index < roadPhotos; ++index) {
            // The list is filled in index order, so that files.at(roadTurnedPhoto) below is the
            // file of that index.
            files << QDir(camera).filePath(roadPhotoName(index));
            EXPECT_TRUE(ImageUtils::saveJPEG(roadPhoto(index), files.last(), 0.9f).ok());
        }
        // Without -overwrite_original exiftool would leave a backup copy beside each photo in the
        // camera's folder.
        const QStringList tags{QStringLiteral("-q"),
                               QStringLiteral("-overwrite_original"),
                               QStringLiteral("-Make=Northbrook"),
                               QStringLiteral("-Model=NB-5 Mark II"),
                               QStringLiteral("-DateTimeOriginal=2024:05:04 10:15:00"),
                               QStringLiteral("-ExposureTime=1/250"),
                               QStringLiteral("-FNumber=5.6"),
                               QStringLiteral("-ISO=200")};
        const test::OutsideToolRun tagged = test::runOutsideTool(QStringLiteral("exiftool"), tags + files);
        EXPECT_EQ(tagged.exitCode, 0) << tagged.output.toStdString();
        // The hash sign makes exiftool take 6 as the raw tag value instead of a description. The
        // stored pixels stay 3000 x 2000; just the tag asks for the turn, so the program has to
        // apply it on import.
        const test::OutsideToolRun turned = test::runOutsideTool(QStringLiteral("exiftool"),
                                                                 {QStringLiteral("-q"),
                                                                  QStringLiteral("-overwrite_original"),
                                                                  QStringLiteral("-Orientation#=6"),
                                                                  files.at(roadTurnedPhoto)});
        EXPECT_EQ(turned.exitCode, 0) << turned.output.toStdString();
        return camera;
    }

    // Asked for at the time of use and not kept in a member, since stop and start replace the main
    // window.
    LightTable *lightTable() const { return ImageMain::getLightTablePanel()->getLightTable(); }
    ImageEditor *editor() const { return ImageMain::getImageEditor(); }

    // The centre of the grid's cell of that image, in the grid's viewport.
    QPoint cellOf(const QString &name) const
    {
        const QPoint centre = test::cellCentre(*lightTable(), name);
        // A null point stands for a cell that was not found. The check is not a fatal one because
        // gtest's ASSERT macros need a function that returns void.
        EXPECT_FALSE(centre.isNull()) << "the grid shows no " << name.toStdString();
        return centre;
    }

    void clickTab(QWidget *page)
    {
        QTabWidget *tabs = window().getTabbedPane();
        const int index = tabs->indexOf(page);
        // indexOf gives -1 for a widget that is not a page of these tabs, for which there would be
        // no tab to click.
        ASSERT_GE(index, 0);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }

    // The light table's cell double-clicked: the Edit/Order tab shows the image, its picture drawn.
    void editByDoubleClick(const QString &name)
    {
        ASSERT_NO_FATAL_FAILURE(clickTab(ImageMain::getLightTablePanel()));
        const QPoint cell = cellOf(name);
        // A person's double click begins with a single one, so the cell gets that first.
        QTest::mouseClick(lightTable()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(lightTable()->viewport(), Qt::LeftButton, {}, cell);
        ASSERT_TRUE(test::waitUntil(
            [this, &name] {
                // The editor may still hold the photo edited before, so the name is compared too.
                // The width shows that the picture has been laid out; dragCrop multiplies by this
                // size to find its starting point.
                return window().getTabbedPane()->currentWidget() == editor() && editor()->getImageData()
                       && editor()->getImageData()->getName() == name
                       && editor()->getImagePane()->getCurrentImageDimension().width() > 100;
            },
            roadDeadlineMs))
            << name.toStdString();
    }

    bool typeQuantity(const QString &sizeName, const QString &text)
    {
        ImageOrderQuickDisplay &panel = *editor()->getOrderDisplay();
        QLineEdit *field = test::quantityField(panel, sizeName);
        EXPECT_NE(field, nullptr) << sizeName.toStdString();
        // A missing field has already been reported above; the short circuit then keeps the null
        // pointer from the helper and returns false to the caller's assertion.
        return field && test::typeQuantity(panel, field, text);
    }

    // A press in the middle of the mask's rectangle, dragged by the step.
    void dragCrop(const CropSet &crop, const QPoint &step)
    {
        ImageDisplayPane *pane = editor()->getImagePane();
        const QSizeF shown = pane->getCurrentImageDimension();
        const QPointF centre = crop.getCropSetLocation()->center();
        // The crop's centre is a fraction of the picture, and the picture begins half a margin
        // inside the pane. With a picture 600 pixels wide, a centre at 0.5 lies at 300 plus that
        // half margin.
        const QPoint start(ImageDisplayPane::MARGIN / 2 + int(centre.x() * shown.width()),
                           ImageDisplayPane::MARGIN / 2 + int(centre.y() * shown.height()));
        QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, start);
        // The pointer travels in two moves, for a step of -40 first to -20 and then to -40, as a
        // drag by hand passes points on its way. The release is at the last point and so adds no
        // further shift.
        QTest::mouseMove(pane, start + step / 2);
        QTest::mouseMove(pane, start + step);
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, start + step);
    }

    void clickThumb(const std::shared_ptr<CropSet> &crop, const QString &sizeId)
    {
        ImageOrderThumbView *strip = editor()->getImageOrderThumbView();
        ASSERT_NE(strip, nullptr);
        for (ImageOrderThumbView::OrderThumb *thumb : strip->getThumbs()) {
            // Both the mask and the size have to match, since one mask may serve prints of several
            // sizes and one size may be ordered on several masks.
            if (thumb->getCropSet() == crop && thumb->getImageSize()->getID() == sizeId) {
                QTest::mouseClick(thumb, Qt::LeftButton);
                // The click has to make the print's mask the editor's current one; finding the
                // thumb alone would not show that the strip works.
                ASSERT_EQ(editor()->getCurrentCropSet(), crop);
                return;
            }
        }
        FAIL() << "the strip shows no print of " << sizeId.toStdString();
    }

    // The filing column's node of the group, its parent open.
    QModelIndex groupNode(QTreeView &tree, const QString &name)
    {
        QAbstractItemModel *model = tree.model();
        // The search goes through all levels, takes the first text that begins with the name and
        // stops there. An index holds just until the model changes, so callers look the node up
        // again after a drop.
        const QModelIndexList found = model->match(
            model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchStartsWith | Qt::MatchRecursive);
        if (found.isEmpty())
            return QModelIndex();
        // A node under a closed parent has no rectangle and one scrolled out of view lies outside
        // the viewport, so both are put right before a caller asks where to drop.
        tree.expand(found.first().parent());
        tree.scrollTo(found.first());
        return found.first();
    }

    // The servers are declared before the session, so they are destroyed after it.
    test::FakeWebServer m_maker;
    test::FakeLabUploadServer m_lab;
    std::unique_ptr<test::OrderRoadSession> m_road;
};

// The stages build on one another and cannot be reordered. The values noted on the way, namely the
// ranked and grouped names, the entered lines and the moved crop, are compared again after the
// restart; the lines and the crop are also compared with the document the lab received.
TEST_F(OrderRoadTest, AnOrderReachesTheLabAsEnteredAndEverythingIsThereAfterARestart)
{
    const QString camera = writeCameraFolder();
    // The program's questions, answered as the photographer does: a name for the new group, and a
    // new crop mask for a print of another shape; the rest take their first button.
    ScriptedUser::current().answer(QStringLiteral("Group Name?"),
                                   ScriptedUser::Reply{0, false, roadGroupName});
    start();
    ASSERT_TRUE(test::waitForWindowGone(test::welcomeTitle(), roadDeadlineMs));
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));

    // ---- File > New Project, "Add Images >", the camera's folder, "Close".
    bool imported = false;
    // Declared outside the callback, so that the watch for the file chooser outlives the callback
    // that creates it.
    std::unique_ptr<test::WindowWatch> chooser;
    // The watches are set in the reverse order of the windows: this one is ready before New
    // Project appears, whose button opens this dialog, and both are ready before the menu item is
    // chosen.
    const auto addImages = test::whenWindowShows(QStringLiteral("Add Images"), [&](QWidget *dialog) {
        chooser = test::acceptNextFileChooser({camera});
        test::clickButton(dialog, QStringLiteral("Locate Folder..."));
        imported = test::waitUntil(
            [] {
                const ImageProject *project = ImageMain::getProject();
                if (!project || project->isImporting() || int(project->getList().size()) != roadPhotos)
                    return false;
                // No generator at all counts as finished, as does one with an empty queue. The
                // files are looked for as well, because an empty queue alone does not show that
                // the thumbnails and the low-resolution pictures are on the disk.
                const PassiveImageImporter *generator = project->getRunningImageImporter();
                if (generator && !generator->isEmpty())
                    return false;
                for (const std::shared_ptr<ImageData> &image : project->getList()) {
                    if (!QFileInfo::exists(image->getThumbFile())
                        || !QFileInfo::exists(image->getLowResImageFile()))
                        return false;
                }
                return true;
            },
            roadDeadlineMs);
        // Clicked after a timeout too, so the dialog does not stay open; the flag is then false
        // and the assertion after the menu choice fails.
        test::clickButton(dialog, QStringLiteral("Close"));
    });
    const auto newProject = test::whenWindowShows(QStringLiteral("New Project"), [](QWidget *dialog) {
        test::typeInto(test::findByToolTip(dialog, QStringLiteral("Name the project will be called")),
                       roadProjectName);
        test::clickButton(dialog, QStringLiteral("Add Images >"));
    });
    test::chooseMenuItem(&window(), {QStringLiteral("File"), QStringLiteral("New Project")});
    // The missing window alone would prove nothing, since it is also missing before it opens; the
    // flag shows that the import went through.
    ASSERT_TRUE(test::waitUntil([&] { return imported && !test::findWindow(QStringLiteral("Add Images")); },
                                roadDeadlineMs));
    // A borrowed pointer that holds as long as the project is open. The restart closes the
    // project, and the pointer is fetched anew after it.
    ImageProject *project = ImageMain::getProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->getProjectName(), roadProjectName);
    ASSERT_TRUE(test::waitUntil([this] { return int(lightTable()->getImages().size()) == roadPhotos; },
                                roadDeadlineMs));
    const std::shared_ptr<ImageData> turned
        = project->getImageData(project->getList().at(roadTurnedPhoto)->getID());
    // Confirms that the project lists the photos in the order of their names, on which the later
    // uses of an index rest.
    ASSERT_EQ(turned->getName(), roadPhotoName(roadTurnedPhoto));
    // The size is 2000 x 3000, although the file's pixels are stored as 3000 x 2000.
    EXPECT_EQ(turned->getHighResSize(), roadPhotoPixels.transposed()) << "the camera's turn is taken";

    // ---- Three ranked "Yes": a click, a Shift-click and the key 3.
    ASSERT_NO_FATAL_FAILURE(clickTab(ImageMain::getLightTablePanel()));
    QWidget *cells = lightTable()->viewport();
    QTest::mouseClick(cells, Qt::LeftButton, {}, cellOf(roadPhotoName(0)));
    // The Shift-click extends the selection from the first photo to the third, so the second one
    // is ranked without having been clicked itself.
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, cellOf(roadPhotoName(2)));
    ASSERT_EQ(lightTable()->getSelectedImages().size(), 3u);
    QTest::keyClick(cells, Qt::Key_3);
    const QStringList ranked{roadPhotoName(0), roadPhotoName(1), roadPhotoName(2)};
    EXPECT_EQ(roadNames(*project->getRankedImageGroups().at(RankedImageGroup::YES)), ranked);

    // ---- A group from the filing column, filled by three drags from the grid onto it; after each
    // drop the column's labels count the group and Ungrouped anew, with no click in the column.
    test::chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Filing / Grouping")});
    // The column counts as open once it has a width; before that its button and tree cannot be
    // clicked.
    ImageFiling *filing = window().getImageFiling();
    ASSERT_TRUE(test::waitUntil([filing] { return filing->width() > 0; }, roadDeadlineMs));
    // The program asks for the name in a dialog, which the scripted answer given at the start
    // fills in.
    test::clickButton(filing, QStringLiteral("Add Group"));
    ASSERT_NE(project->getGroupObjectByName(roadGroupName), nullptr);
    QTreeView &tree = *filing->getTree();
    const auto labelOf = [&](const QString &name) {
        // The search text ends with the space and the bracket, as in "Selects (", so another node
        // whose name merely begins alike is not taken. A missing node gives an empty label, and
        // the waits below simply go on.
        const QModelIndex node = groupNode(tree, name + QStringLiteral(" ("));
        return node.isValid() ? node.data().toString() : QString();
    };
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return labelOf(roadGroupName) == roadGroupName + QStringLiteral(" (0)")
                   && labelOf(QStringLiteral("Ungrouped")) == QStringLiteral("Ungrouped (%1)").arg(roadPhotos);
        },
        roadDeadlineMs))
        << labelOf(roadGroupName).toStdString() << ", " << labelOf(QStringLiteral("Ungrouped")).toStdString();
    const QStringList grouped{roadPhotoName(3), roadPhotoName(4), roadPhotoName(5)};
    // The counter starts at 1 because it is also the count expected in the label: "Selects (1)"
    // and "Ungrouped (5)" after the first drop, 3 and 3 after the last.
    for (int dropped = 1; dropped <= int(grouped.size()); ++dropped) {
        const QString &photo = grouped.at(dropped - 1);
        SCOPED_TRACE(photo.toStdString());
        // A plain click replaces the earlier selection, so the drag carries this one photo;
        // otherwise the counts would rise by more than one.
        QTest::mouseClick(cells, Qt::LeftButton, {}, cellOf(photo));
        ASSERT_EQ(lightTable()->getSelectedImages().size(), 1u);
        // What a drag from the grid carries; its events are those the drag brings to the column.
        const std::unique_ptr<ImageArrayTransfer> dragged
            = LightTableDnD::handleDragRecgonized(*lightTable(), cellOf(photo));
        ASSERT_NE(dragged, nullptr);
        // Worked out anew for each drop, since the labels change in between and the node may have
        // moved.
        const QPoint onto = tree.visualRect(groupNode(tree, roadGroupName)).center();
        EXPECT_TRUE(test::dragMoveTo(tree.viewport(), onto, dragged.get()));
        EXPECT_TRUE(test::dropAt(tree.viewport(), onto, dragged.get()));
        // The drag was made up of single calls, with no drag loop of the system that ends, so the
        // test itself tells the grid that it is over.
        lightTable()->setDragging(false);
        const QString selects = roadGroupName + QStringLiteral(" (%1)").arg(dropped);
        const QString ungrouped = QStringLiteral("Ungrouped (%1)").arg(roadPhotos - dropped);
        EXPECT_TRUE(test::waitUntil(
            [&] { return labelOf(roadGroupName) == selects && labelOf(QStringLiteral("Ungrouped")) == ungrouped; },
            roadDeadlineMs))
            << labelOf(roadGroupName).toStdString() << ", " << labelOf(QStringLiteral("Ungrouped")).toStdString();
    }
    EXPECT_EQ(roadNames(*project->getGroupObjectByName(roadGroupName)), grouped);

    // ---- The Edit/Order tab. The first photo: two 8x10 prints, their crop moved to the left,
    // then a 4x6 print on a new mask; each print selected again in the strip.
    ASSERT_NO_FATAL_FAILURE(editByDoubleClick(roadPhotoName(0)));
    const std::shared_ptr<CropSet> placed = editor()->getCurrentCropSet();
    ASSERT_NE(placed, nullptr);
    ASSERT_TRUE(typeQuantity(QStringLiteral("8x10"), QStringLiteral("2")));
    // Read after the quantity, because the shape of the paper decides the crop. The largest 10:8
    // cut of 3000 x 2000 is 2500 wide, which leaves 500 pixels of room to the sides and none above
    // or below, so the drag goes sideways.
    const QRectF fitted = *placed->getCropSetLocation();
    ASSERT_NO_FATAL_FAILURE(dragCrop(*placed, QPoint(-40, 0)));
    const QRectF moved = *placed->getCropSetLocation();
    // More than a hundredth of the picture's width is required; on a picture 800 pixels wide the
    // 40 pixels make 0.05. Without a real move, the later comparisons would also pass for a crop
    // that was reset to its first place.
    ASSERT_LT(moved.x(), fitted.x() - 0.01) << "the drag moved the crop";
    ASSERT_TRUE(typeQuantity(QStringLiteral("4x6"), QStringLiteral("1")));
    const std::shared_ptr<CropSet> second = editor()->getCurrentCropSet();
    ASSERT_NE(second, placed) << "the 4x6 print has a mask of its own";
    // Selecting the other mask and then coming back must leave the moved crop where it was, which
    // the comparison after both clicks checks.
    ASSERT_NO_FATAL_FAILURE(clickThumb(second, QStringLiteral("4x6")));
    ASSERT_NO_FATAL_FAILURE(clickThumb(placed, QStringLiteral("8x10")));
    roadExpectSameRect(*placed->getCropSetLocation(), moved);

    // The second photo: one 5x7 print in black and white.
    ASSERT_NO_FATAL_FAILURE(editByDoubleClick(roadPhotoName(1)));
    // Kept because its id is needed again after the restart, to find the same mask in the reopened
    // project.
    const std::shared_ptr<CropSet> toned = editor()->getCurrentCropSet();
    ASSERT_TRUE(typeQuantity(QStringLiteral("5x7"), QStringLiteral("1")));
    test::clickButton(editor(), QStringLiteral("B&W"));
    EXPECT_TRUE(toned->isBlackAndWhite());

    // The turned photo: three 4x6 prints.
    ASSERT_NO_FATAL_FAILURE(editByDoubleClick(roadPhotoName(roadTurnedPhoto)));
    ASSERT_TRUE(typeQuantity(QStringLiteral("4x6"), QStringLiteral("3")));
    // In black and white too; the Services dialog offers the 4x6 prints' own services, and its
    // "Save & Close" keeps the black and white the editor ordered.
    test::clickButton(editor(), QStringLiteral("B&W"));
    QStringList printServices;
    const auto services = test::whenWindowShows(QStringLiteral("Services"), [&](QWidget *dialog) {
        auto *pages = dialog->findChild<QTabWidget *>();
        // The print services are expected on the last page. Without tabs the index is -1, and a
        // single page gives 0; in both cases the list stays empty and the checks below fail, but
        // the dialog is still closed.
        const int printTab = pages ? pages->count() - 1 : -1;
        if (printTab > 0 && pages->tabText(printTab) == QStringLiteral("Print Services")) {
            // The page is brought to the front first, because just the toggles that are visible
            // are noted.
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(printTab).center());
            for (const QAbstractButton *toggle : pages->widget(printTab)->findChildren<QAbstractButton *>()) {
                if (toggle->isVisible())
                    printServices << toggle->text() + (toggle->isChecked() ? QStringLiteral(" [x]") : QString());
            }
        }
        test::clickButton(dialog, QStringLiteral("Save & Close"));
    });
    QTest::mouseClick(editor()->findChild<QPushButton *>(QStringLiteral("servicesButton")), Qt::LeftButton);
    // Both conditions are needed: before the dialog opens no such window is found either, and once
    // the watch has fired the dialog may still be closing.
    ASSERT_TRUE(test::waitUntil([&] { return services->fired() && !test::findWindow(QStringLiteral("Services")); },
                                roadDeadlineMs));
    EXPECT_TRUE(printServices.contains(QStringLiteral("Mount on Board"))) << printServices.join(", ").toStdString();
    EXPECT_TRUE(printServices.contains(QStringLiteral("*Black and White [x]"))) << printServices.join(", ").toStdString();

    // Written in the sorted order that roadOrderLines returns; a new line has to go in its place
    // by text.
    const QStringList entered{roadPhotoName(0) + " 4x6 1",
                              roadPhotoName(0) + " 8x10 2",
                              roadPhotoName(1) + " 5x7 1",
                              roadPhotoName(roadTurnedPhoto) + " 4x6 3"};
    // Checked before anything is sent, so a difference found later comes from building, sending or
    // saving the order and not from the entry.
    ASSERT_EQ(roadOrderLines(*project), entered);

    // ---- Project > Create Lab Order: the studio, the order number, Glossy paper for the whole
    // order, and Finish; the lab's first reply is held while the built part lies in Uploads.
    test::chooseMenuItem(&window(), {QStringLiteral("Project"), roadWizardTitle});
    QWidget *wizard = test::waitForWindow(roadWizardTitle, roadDeadlineMs);
    ASSERT_NE(wizard, nullptr);
    test::typeInto(wizard->findChild<QLineEdit *>(QStringLiteral("Studio Name")),
                   QStringLiteral("Smith Studio"));
    test::typeInto(wizard->findChild<QLineEdit *>(QStringLiteral("Order ID")), QStringLiteral("1042"));
    test::clickButton(wizard, QStringLiteral("Next >"));
    ASSERT_NE(test::findButton(wizard, QStringLiteral("Finish")), nullptr) << "page two";
    bool paperChosen = false;
    const auto finishing = test::whenWindowShows(QStringLiteral("Finishing Services"), [&](QWidget *dialog) {
        QAbstractButton *glossy = test::findButton(dialog, QStringLiteral("Glossy"));
        // When the toggle is missing the flag stays false and is reported below; the dialog is
        // closed all the same.
        if (glossy) {
            // On its mark: the toggle may stretch past its text.
            QTest::mouseClick(glossy, Qt::LeftButton, {}, QPoint(8, glossy->height() / 2));
            paperChosen = glossy->isChecked();
        }
        test::clickButton(dialog, QStringLiteral("Save & Close"));
    });
    test::clickButton(wizard, QStringLiteral("Add Order Services"));
    ASSERT_TRUE(test::waitUntil(
        [&] { return finishing->fired() && !test::findWindow(QStringLiteral("Finishing Services")); },
        roadDeadlineMs));
    EXPECT_TRUE(paperChosen);
    // Set before Finish, so that the upload cannot be over before the test has read the part.
    m_lab.holdNextReply();
    test::clickButton(wizard, QStringLiteral("Finish"));

    const QString uploads = pathInHome(QStringLiteral("Orvella/Uploads"));
    ASSERT_TRUE(test::waitUntil([&] { return m_lab.isHolding(); }, roadDeadlineMs));
    const QStringList parts = roadFilesBelow(uploads);
    ASSERT_EQ(parts.size(), 1) << parts.join(u',').toStdString();
    // Read now, while the reply is held, because the folder is expected to be empty after the
    // upload.
    const QByteArray built = test::contentsOf(parts.first());
    // What follows the cut is more than the sockets' buffers hold (a sender's grows to 4 MiB on
    // Linux), so the cut comes while the program still writes the file.
    ASSERT_GT(built.size() * 7 / 10, 6 * 1024 * 1024) << built.size();
    // The connection is cut once, at 30 % of the part; the upload resumes where the lab stopped.
    m_lab.cutAfter(built.size() * 3 / 10);
    m_lab.release();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return !ScriptedUser::current().shownTitled(QStringLiteral("Upload Successful")).empty()
                   && m_lab.isIdle();
        },
        roadDeadlineMs));
    // Waited for separately, since the message of success does not show that the folder has
    // already been cleared.
    EXPECT_TRUE(test::waitUntil([&] { return roadFilesBelow(uploads).isEmpty(); }, roadDeadlineMs));
    EXPECT_TRUE(test::waitForWindowGone(roadWizardTitle, roadDeadlineMs));

    const QByteArray received = m_lab.assembledFile();
    EXPECT_EQ(received.size(), built.size());
    // A difference prints two short digests instead of two parts of several megabytes.
    EXPECT_EQ(QCryptographicHash::hash(received, QCryptographicHash::Sha256),
              QCryptographicHash::hash(built, QCryptographicHash::Sha256))
        << "the lab holds the part byte for byte";
    // More connections than two are allowed, but exactly one upload id may have been resumed.
    EXPECT_GE(m_lab.connectionCount(), 2) << "the cut brought a second connection";
    EXPECT_EQ(m_lab.resumedIds().size(), 1) << "which resumed";

    // ---- The order document the lab received, against what was entered.
    QTemporaryDir unpacked;
    ASSERT_TRUE(unpacked.isValid());
    const QString heldFile = unpacked.filePath(QStringLiteral("held.zip"));
    {
        // The inner scope closes the file, which writes out its buffer, before unzip opens it.
        QFile out(heldFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(received), received.size());
    }
    // With -p unzip writes the file's content to its output and leaves no file behind, so the
    // output is the XML itself.
    const test::OutsideToolRun orderXml = test::runOutsideTool(
        QStringLiteral("unzip"), {QStringLiteral("-p"), heldFile, QStringLiteral("order.xml")});
    ASSERT_EQ(orderXml.exitCode, 0) << orderXml.output.toStdString();
    pugi::xml_document document;
    // load_string copies the text into the document, so the temporary byte array may go at the end
    // of the statement.
    ASSERT_TRUE(document.load_string(orderXml.output.toUtf8().constData()));
    QStringList lines = roadDocumentLines(document);
    lines.sort();
    EXPECT_EQ(lines, entered);
    const std::string placedQuery
        = "//image-info/crop-set-list/crop-set[crop-set-id='" + std::to_string(placed->getId()) + "']";
    const pugi::xml_node placedElement = document.select_node(placedQuery.c_str()).node();
    ASSERT_TRUE(placedElement) << "the moved crop is in the order";
    // An element that is missing reads as 0, so a lost width or height fails here as well.
    roadExpectSameRect(QRectF(placedElement.child("crop-set-x0").text().as_double(),
                              placedElement.child("crop-set-y0").text().as_double(),
                              placedElement.child("crop-set-width").text().as_double(),
                              placedElement.child("crop-set-height").text().as_double()),
                       moved);
    const std::string tonedQuery
        = "//image-info[name='" + roadPhotoName(1).toStdString()
          + "']/image-sizes/image-size[size-id='5x7']/lab-crop-services/crop-service/id";
    // A query without a match gives an empty node whose text is the empty string, so a missing
    // service fails the comparison and does not crash.
    EXPECT_STREQ(document.select_node(tonedQuery.c_str()).node().child_value(), "20") << "black and white";
    const std::string turnedTonedQuery
        = "//image-info[name='" + roadPhotoName(roadTurnedPhoto).toStdString()
          + "']/image-sizes/image-size[size-id='4x6']/lab-crop-services/crop-service/id";
    EXPECT_STREQ(document.select_node(turnedTonedQuery.c_str()).node().child_value(), "20")
        << "black and white kept by the Services dialog";
    QStringList orderServices;
    for (const pugi::xpath_node &node : document.select_nodes("//lab-order-services/order-service"))
        orderServices << QString::fromUtf8(node.node().child_value("id"));
    // The whole list is compared, so a further service on the order would fail as much as a
    // missing one.
    EXPECT_EQ(orderServices, QStringList{QStringLiteral("31")}) << "Glossy";
    const std::string turnedQuery
        = "//image-info[name='" + roadPhotoName(roadTurnedPhoto).toStdString() + "']";
    const pugi::xml_node turnedInfo = document.select_node(turnedQuery.c_str()).node();
    // The document must carry the size after the turn, width before height, and not the size of
    // the stored pixels.
    EXPECT_STREQ(turnedInfo.child_value("rotated-size-width"), "2000");
    EXPECT_STREQ(turnedInfo.child_value("rotated-size-height"), "3000");

    // ---- The program quits and starts again; the project opens from the File menu's history.
    const qint64 placedId = placed->getId();
    const qint64 tonedId = toned->getId();
    stop();
    start();
    ASSERT_TRUE(test::waitForWindowGone(test::welcomeTitle(), roadDeadlineMs));
    test::chooseMenuItem(&window(), {QStringLiteral("File"), QStringLiteral("1 ") + roadProjectName});
    // The project may be set before its photos are loaded, so the wait goes on until all six are
    // listed.
    ASSERT_TRUE(test::waitUntil(
        [] {
            return ImageMain::getProject() && int(ImageMain::getProject()->getList().size()) == roadPhotos;
        },
        roadDeadlineMs));
    project = ImageMain::getProject();
    EXPECT_EQ(project->getProjectName(), roadProjectName);
    EXPECT_EQ(project->getList().at(roadTurnedPhoto)->getHighResSize(), roadPhotoPixels.transposed());
    EXPECT_EQ(roadNames(*project->getRankedImageGroups().at(RankedImageGroup::YES)), ranked);
    ASSERT_NE(project->getGroupObjectByName(roadGroupName), nullptr);
    EXPECT_EQ(roadNames(*project->getGroupObjectByName(roadGroupName)), grouped);
    EXPECT_EQ(roadOrderLines(*project), entered);
    const Order &order = *project->getCurrentOrder();
    const std::shared_ptr<ImageData> firstAgain = project->getList().at(0);
    // The lookup by the old id also shows that the id itself was saved; the place is then compared
    // with the one noted after the drag.
    const std::shared_ptr<CropSet> placedAgain = firstAgain->getCropSet(placedId);
    ASSERT_NE(placedAgain, nullptr);
    roadExpectSameRect(*placedAgain->getCropSetLocation(), moved);
    const std::shared_ptr<ImageData> tonedImage = project->getList().at(1);
    const std::shared_ptr<CropSet> tonedAgain = tonedImage->getCropSet(tonedId);
    ASSERT_NE(tonedAgain, nullptr);
    EXPECT_TRUE(tonedAgain->isBlackAndWhite());
    // The service is looked up by photo, mask and paper size together, and has to be the same id
    // that the document carried for this print.
    EXPECT_EQ(
        order.getPrintLevelServices(tonedImage->getID(), QString::number(tonedId), QStringLiteral("5x7")),
        QStringLiteral("20"));
}

} // namespace
} // namespace orvella
