// The proof tools' reading over a generated home, offscreen:
//  - the local project list over 500 listed projects, each project.xml read: seconds;
//  - a lab catalogue archive of 200 portfolio templates (sheet and cover archives, each with its
//    template.xml and thumbnail) read as a lab's loading reads it: seconds;
//  - a loose proof order of a 3,000-image group booked at its proof size, as the order builder
//    books it when the wizard completes: seconds.
//
//   orvella_proof_order_bench

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "order/Order.h"
#include "order/OrderData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/BuildProofOrderFile.h"
#include "proofing/ProofOrder.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/ProjectManager.h"
#include "proofing/SystemCatalog.h"

#include "support/LabArchiveFixture.h"

#include "BenchOpenedProject.h"
#include "BenchProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <iostream>

namespace {

using namespace orvella;

// The file with its folders made.
bool writeFileIn(const QString &path, const QByteArray &bytes)
{
    // mkpath also succeeds when the folder already exists, so repeated calls into one folder work.
    // The bytes are written only when the folder is there.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && bench::writeBytes(path, bytes);
}

void writeProjects(int projects)
{
    const QDir folder(DataHome::getProjectDirectory());
    const QDir names(DataHome::getProjectNameFileDirectory());
    for (int i = 0; i < projects; ++i) {
        // The empty name file and the project folder have to carry the same name, which ties the
        // list entry to its project.xml. The name inside the XML differs: project 7 is listed as
        // "Project 7" and holds "Session 7".
        const QString name = QStringLiteral("Project %1").arg(i);
        writeFileIn(names.filePath(name), QByteArray());
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-project><project-name>Session "
                         + QByteArray::number(i) + "</project-name><project-id>"
                         + QByteArray::number(1700000000000LL + i) + "</project-id><lab-id>1</lab-id>";
        // 200 ids for each project give the reader 100,000 image elements over the 500 files.
        for (int image = 0; image < 200; ++image)
            xml += "<image-id>img" + QByteArray::number(image) + "</image-id>";
        writeFileIn(folder.filePath(name + QStringLiteral("/project.xml")), xml + "</orvella-project>");
    }
}

QByteArray catalogueOf(int templates)
{
    using Fixture = test::LabArchiveFixture;
    std::vector<Fixture::Layer> layers{{1.0, 1.0, false, 10, 20, 30}};
    for (int i = 0; i < 12; ++i)
        layers.push_back({0.2, 0.25, true});
    // Built once and used as both sheet and cover of each template. The 200 entries share these
    // bytes, so a large catalogue costs little to generate.
    const QByteArray archive = Fixture::templateArchive(Fixture::templateXml(8.0, 10.0, layers));
    QByteArray folio = "<portfolio type=\"rendered\" image-quality=\"200\"><product-set>"
                       "<product-type iden=\"1\" name=\"Portfolio\"/></product-set><portfolio-templates>";
    std::vector<Fixture::Template> entries;
    for (int i = 0; i < templates; ++i) {
        // This name links the XML to the archive entry added below, so both must use the same
        // value. For i = 7 the catalogue lists product 7, "Template 7", with file T7.
        const QByteArray file = "T" + QByteArray::number(i);
        folio += "<portfolio-template type=\"1\" productid=\"" + QByteArray::number(i) + "\" file=\"" + file
                 + "\" size=\"8x10\" cover=\"yes\">Template " + QByteArray::number(i)
                 + "</portfolio-template>";
        entries.push_back({file, archive, archive});
    }
    return Fixture::labZip(folio + "</portfolio-templates></portfolio>", QByteArray(), entries);
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first and therefore destroyed last: the folder is removed only after the objects
    // below that work in it are gone.
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QGuiApplication application(argc, argv);

    const int projects = 500;
    writeProjects(projects);
    QElapsedTimer timer;
    // Started after the projects are written, so generating them is not part of the figure.
    timer.start();
    const ProjectManager manager;
    std::cout << "project list of " << manager.getProjectTable().size()
              << " projects read: " << double(timer.nsecsElapsed()) / 1e9 << " s" << std::endl;

    const int templates = 200;
    const QString archive = QDir(home.path()).filePath(QStringLiteral("install/lab.zip"));
    if (!writeFileIn(archive, catalogueOf(templates)))
        return 1;
    timer.restart();
    CatalogManager catalogManager(archive);
    SystemCatalog catalog(catalogManager);
    const bool read = catalog.initCatalog();
    // Taken before the result is checked and printed, so the figure covers just the two
    // constructors and initCatalog.
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!read || !catalog.getFolioCatalog())
        return 1;
    std::cout << "portfolio catalogue of " << catalog.getFolioCatalog()->getTemplates().size()
              << " templates read: " << seconds << " s" << std::endl;

    const int images = 3000;
    const std::unique_ptr<ImageProject> project = bench::openGeneratedProject(images, 0, bench::makeLab());
    if (!project)
        return 1;
    // The application state gets a plain pointer while the unique_ptr keeps ownership. It is reset
    // to null after the booking, before the project is destroyed.
    AppState::setProject(project.get());
    auto group = std::make_shared<ImageGroup>(QStringLiteral("Proofs"), project.get());
    group->addImages(project->getList());
    ProofOrder proofs(QDir(project->getProjectDir()).filePath(QStringLiteral("proof-orders")), QStringLiteral("Smith"));
    proofs.setOrderGroup(group);
    // The size, its id, the quantity and the group must be set before the header below, which is
    // constructed from the values the order holds at that moment.
    proofs.setOrderSize(QStringLiteral("5x7"));
    proofs.setOrderSizeId(QStringLiteral("57"));
    proofs.setQuantity(2);
    auto header = std::make_shared<OrderData>(proofs.getOrderValues());
    header->setMaxOrderFileSize(700);
    timer.restart();
    // The constructor does the booking; no further call is needed before the finished lab order is
    // read.
    const auto booked = std::make_shared<BuildProofOrderFile>(proofs, nullptr, header, false, nullptr);
    const double bookingSeconds = double(timer.nsecsElapsed()) / 1e9;
    const int bookedImages = booked->getLabOrder().getNumImagesInOrder();
    AppState::setProject(nullptr);
    // The whole image list went into the group, so the order must count 3,000 images. The quantity
    // of 2 does not double this number. A differing count fails the run without printing a time.
    if (bookedImages != images)
        return 1;
    std::cout << "proof order of " << bookedImages << " images booked: " << bookingSeconds << " s" << std::endl;
    return 0;
}
