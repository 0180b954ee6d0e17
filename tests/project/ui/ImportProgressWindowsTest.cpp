#include "project/ImportDirectory.h"
#include "project/ImportInstance.h"
#include "project/PassiveImageImporter.h"

#include "project/ui/ImportViewsTestKit.h"

#include <QApplication>
#include <QDialog>
#include <QMutexLocker>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The generator's progress window and the folder import's "Adding n images" dialog, as the
// photographer sees them.
class ImportProgressWindowsTest : public test::ImportViewsTestKit
{
protected:
    // The quick pass of one file, the generator kept suspended as an import keeps it.
    std::shared_ptr<ImageData> quickPass(const QString &file)
    {
        importer().suspendImport();
        ImageResult<std::shared_ptr<ImageData>> added = m_project->importImage(file, 1700000000000);
        EXPECT_TRUE(added.ok()) << added.errorMessage().toStdString();
        return added ? added.value() : nullptr;
    }

    QStringList names() const
    {
        QStringList list;
        for (const auto &image : m_project->getList())
            list << image->getName();
        return list;
    }
};

TEST_F(ImportProgressWindowsTest, AFolderImportsItsJpegAndTiffFilesAndRecordsTheImport)
{
    photo(QStringLiteral("trip/a.jpg"));
    photo(QStringLiteral("trip/b.TIFF"));
    photo(QStringLiteral("trip/c.png"));
    writeFile(QStringLiteral("camera/trip/notes.txt"), "notes");
    auto import = ImportDirectory::importFolder(
        pathInHome(QStringLiteral("camera/trip")), m_project.get(), nullptr, false, nullptr);
    bool titled = false;
    for (QWidget *widget : QApplication::topLevelWidgets())
        titled = titled || widget->windowTitle() == QStringLiteral("Adding 2 images");
    EXPECT_TRUE(titled);
    import->join();
    ASSERT_TRUE(import->isStarted());
    EXPECT_EQ(import->files().size(), 2);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.TIFF")}));
    ASSERT_TRUE(waitForGenerator());
    m_project->waitForSaves();

    ASSERT_EQ(m_project->getImportInstances().size(), 1u);
    const qint64 stamp = m_project->getImportInstances().front()->getTimeStamp();
    const auto project = readXml(m_project->getProjectDir() + QStringLiteral("/project.xml"));
    const pugi::xml_node instance = project->document_element().child("import-instance");
    ASSERT_TRUE(instance);
    EXPECT_EQ(QString::fromUtf8(instance.child("original-folder").text().get()),
              QFileInfo(pathInHome(QStringLiteral("camera/trip"))).absoluteFilePath());
    EXPECT_STREQ(instance.child("original-folder").attribute("writeable").value(), "true");
    EXPECT_EQ(QString::fromUtf8(instance.child("time-stamp").text().get()), QString::number(stamp));
    for (const auto &image : m_project->getList()) {
        EXPECT_EQ(image->getImportInstanceTimeStamp(), stamp);
        EXPECT_TRUE(QFileInfo::exists(lowResOf(*image))) << image->getName().toStdString();
    }
}

TEST_F(ImportProgressWindowsTest, ClosingTheProgressWindowWhileImagesWaitAsksAndSuspends)
{
    const std::shared_ptr<ImageData> first = quickPass(photo(QStringLiteral("w1.jpg")));
    const std::shared_ptr<ImageData> second = quickPass(photo(QStringLiteral("w2.jpg")));
    QDialog *window = nullptr;
    {
        // The worker waits for the first record while the test holds its lock.
        QMutexLocker hold(&first->getLock());
        importer().resumeImport();
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && widget->windowTitle() == QStringLiteral("Importing 2 images"))
                    window = qobject_cast<QDialog *>(widget);
            }
            return window != nullptr;
        }));
        // Closed once the worker has taken up the first record, so that record is the current one.
        ASSERT_TRUE(waitUntil([this] { return importer().isLoading(); }));
        window->close();
        EXPECT_EQ(shownWithTitle(QStringLiteral("Suspend import?")), 1);
        EXPECT_TRUE(importer().isSuspending());
    }
    ASSERT_TRUE(waitUntil([this] { return importer().isSuspended(); }));
    EXPECT_TRUE(QFileInfo::exists(lowResOf(*first))) << "the current image is finished";
    EXPECT_TRUE(importer().contains(*second));
    EXPECT_FALSE(QFileInfo::exists(lowResOf(*second)));
}

TEST_F(ImportProgressWindowsTest, TheTitleCountsEveryImageOfTheImportAlsoOneTheEditorLoadedFirst)
{
    const std::shared_ptr<ImageData> first = quickPass(photo(QStringLiteral("c1.jpg")));
    const std::shared_ptr<ImageData> second = quickPass(photo(QStringLiteral("c2.jpg")));
    quickPass(photo(QStringLiteral("c3.jpg")));
    // The editor shows the first image at once: it is loaded out of the queue before the
    // generator starts.
    ASSERT_TRUE(m_project->loadImageNow(*first));
    const auto shownTitle = [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->windowTitle().startsWith(QStringLiteral("Importing ")))
                return widget->windowTitle();
        }
        return QString();
    };
    {
        // The worker waits for the second record while the test holds its lock.
        QMutexLocker hold(&second->getLock());
        importer().resumeImport();
        ASSERT_TRUE(waitUntil([this] { return importer().isLoading(); }));
        // The worker's own count, posted before it took up the record, has reached the window.
        QCoreApplication::processEvents();
        EXPECT_TRUE(waitUntil([&] { return shownTitle() == QStringLiteral("Importing 3 images"); }))
            << shownTitle().toStdString();
    }
    ASSERT_TRUE(waitForGenerator());
}

} // namespace
} // namespace orvella
