/*
 * Moves images into the Trash, restores them and deletes them for good, keeping each record's
 * trash mark in step with the group lists. Trashing through the addImage and addImages forms runs
 * on a worker thread and first asks about images with orders or albums, while restoring and
 * deleting run on the calling thread. Questions are asked without the project lock; the lists of
 * several groups then change together under it, and listeners are told after its release. Deletion
 * takes images out of the groups first, then removes files and records, and finishes with a second
 * notification from the Trash.
 */
#include "project/group/TrashGroup.h"
#include "album/AlbumViews.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/PathContainment.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "project/ProjectRecords.h"
#include "project/ProjectSaving.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/UnGroupedImageGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <utility>

#include <pugixml.hpp>

namespace orvella {

namespace {

// An image's name as it appears inside the HTML of a question.
QString nameInHtml(const ImageData &image)
{
    // Escaping keeps characters such as < or & in a name from being read as markup.
    return image.toString().toHtmlEscaped();
}

// The person's reply to the question, asked on the GUI thread from any thread; none, with the
// failure, when the wait failed.
std::optional<UserDialogs::Answer> askAboutTrash(const Question &question, QString &failure)
{
    IoResult<UserDialogs::Answer> answer = question.ask();
    if (!answer) {
        failure = answer.errorMessage();
        return std::nullopt;
    }
    return answer.value();
}

// Every caller puts the acting button first, so option 0 means "go ahead" and is also the default.
// Changing the button order would turn the callers' tests for option 0 around.
Question trashQuestion(const QString &title, const QString &text, const QStringList &buttons)
{
    return Question(nullptr, title, text)
        .kind(UserDialogs::WARNING_MESSAGE)
        .buttons(buttons)
        .defaultButton(0);
}

// Ends in the middle of a sentence: the caller must continue with "image as well" or "images as
// well".
const QString kDeleteMessageEnd
    = QStringLiteral("Additionally, if you check the box below, you<p>")
      + QStringLiteral("will be deleting your <font color=red><i>original</i></font> high-res<p>");

// The names of the images for the "Delete images?" message: joined by ", ", a name that would make
// the line's names longer than 50 characters together starting a new bold line; at the sixth such
// break the list ends with "...".
QString namesForDeleteMessage(const ImageGroup::ImageList &images)
{
    QString text;
    int lineLength = 0;
    int breaks = 0;
    bool first = true;
    for (const ImageGroup::ImagePtr &image : images) {
        if (!image)
            continue;
        const QString name = image->toString();
        if (!first)
            text += QLatin1String(", ");
        // Counts the plain names only, not the separators or the escaped text. With names of 30,
        // 15 and 10 characters the first two make 45 and share a line; the third would make 55, so
        // it starts a new line and the count restarts at 10.
        if (!first && lineLength + name.size() > 50) {
            // Five breaks give at most six lines of names. The separator has already been added
            // here, so a shortened list ends in ", ...".
            if (++breaks >= 6) {
                text += QLatin1String("...");
                return text;
            }
            text += QLatin1String("</b><p><b>");
            lineLength = 0;
        }
        text += name.toHtmlEscaped();
        lineLength += static_cast<int>(name.size());
        first = false;
    }
    return text;
}

} // namespace

// The groups a change of several groups has to notify, in the order they changed, told once the
// project lock is released: a listener may take that lock while another thread notifies.
class TrashGroup::Notices
{
public:
    void add(ImageGroup *group, bool changed = true)
    {
        // A group keeps the place of its first entry and is told once, however often it is added.
        // The flag lets callers pass the result of a removal directly, so an unchanged group stays
        // silent.
        if (group && changed && std::find(m_groups.begin(), m_groups.end(), group) == m_groups.end())
            m_groups.push_back(group);
    }
    void send(const ImageGroup *marked = nullptr)
    {
        // Only the group given as marked is told that its change is part of a larger operation.
        // Without an argument none is, since a null group is never added.
        for (ImageGroup *group : m_groups)
            group->notifyListeners(group == marked);
    }

private:
    std::vector<ImageGroup *> m_groups;
};

// The records object is used without a null test whenever images are trashed or restored, so it
// must be present by then. The import callback may be empty.
TrashGroup::TrashGroup(ImageProject *project, ProjectRecords *records, ImportLeaver leaveImport)
    : ImageGroup(QString::fromLatin1(TRASH_NAME), project)
    , m_records(records)
    , m_leaveImport(std::move(leaveImport))
{}

TrashGroup::~TrashGroup()
{
    // Workers capture this group by plain pointer, so they must have ended before any member or
    // the base class is destroyed.
    finishWorkers();
}

bool TrashGroup::isPermanent() const
{
    return true;
}

bool TrashGroup::isProtected() const
{
    return true;
}

// ---- Workers ---------------------------------------------------------------------------------

std::shared_ptr<QThread> TrashGroup::startWorker(std::function<void()> work)
{
    // The deleter waits, so that whoever drops the last reference never destroys a running thread.
    std::shared_ptr<QThread> thread(QThread::create(std::move(work)), [](QThread *ended) {
        ended->wait();
        delete ended;
    });
    {
        const std::lock_guard lock(m_workersMutex);
        // Finished threads are swept out on each start, so the list does not grow with every
        // trashing. Their deleter's wait returns at once.
        std::erase_if(m_workers, [](const std::shared_ptr<QThread> &worker) { return worker->isFinished(); });
        m_workers.push_back(thread);
    }
    // The thread is listed before it starts, so finishWorkers can find any worker that is already
    // running.
    thread->start();
    return thread;
}

// Takes the list over under the mutex and waits after releasing it, so that no thread is waited
// for while the mutex is held. All workers are asked to stop before the first wait, which lets
// them wind down side by side. The request does not stop a thread by itself; only the wait shows
// that it has ended.
void TrashGroup::finishWorkers()
{
    std::vector<std::shared_ptr<QThread>> workers;
    {
        const std::lock_guard lock(m_workersMutex);
        workers.swap(m_workers);
    }
    for (const std::shared_ptr<QThread> &worker : workers)
        worker->requestInterruption();
    for (const std::shared_ptr<QThread> &worker : workers)
        worker->wait();
}

// ---- Trashing --------------------------------------------------------------------------------

void TrashGroup::addImage(const QString &identifier)
{
    ImageProject *project = getProject();
    if (!project)
        return;
    const ImagePtr image = project->getImageData(identifier);
    // Spares a thread for an unknown or already trashed image. trashImage repeats the test on the
    // worker, because the image may have been trashed in the meantime.
    if (!image || contains(image))
        return;
    startWorker([this, image] { trashImage(image); });
}

// Returns before the image is in the Trash. Dropping the returned thread here does not wait for
// it, because m_workers still holds a reference.
void TrashGroup::addImage(const ImagePtr &image)
{
    addImageT(image);
}

void TrashGroup::addImages(const ImageList &images)
{
    addImagesT(images);
}

std::shared_ptr<QThread> TrashGroup::addImageT(const ImagePtr &image)
{
    return addImagesT(ImageList{image});
}

// The worker gets its own copy of the list, so the caller may change or drop its own at once. An
// empty list starts nothing and gives null; a list of null entries does start a worker, which then
// skips them.
std::shared_ptr<QThread> TrashGroup::addImagesT(const ImageList &images)
{
    if (images.empty())
        return nullptr;
    return startWorker([this, images] { trashImages(images); });
}

// Trashes an image at once on the calling thread, without any question. Orders and album crop sets
// stay as they are, and the record is marked but not written by this method.
void TrashGroup::addImageNoAlbumOrOrderChecks(const ImagePtr &image)
{
    ImageProject *project = getProject();
    if (!image || !project)
        return;
    Notices notices;
    {
        // The membership lock is the project's, shared by its groups, so holding it once covers
        // the own lists of all the groups changed below.
        const std::lock_guard lock(membershipLock());
        image->setTrash(true);
        for (const std::shared_ptr<ImageGroup> &group : project->getGroups()) {
            if (group)
                notices.add(group.get(), group->removeEveryOwn(ImageList{image}) > 0);
        }
        notices.add(&project->getAllGroup(), project->getAllGroup().removeOwn(image.get()));
        project->getUngroupedImageGroup().removeOwn(image.get());
        if (!holdsOwn(image.get())) {
            appendOwn(image);
            notices.add(this);
        }
    }
    notices.send();
}

void TrashGroup::removeAlbumCropSets(ImageData &image)
{
    // Not saved here: the project's save that the Trash's change starts writes the record, whose
    // trash state changed, once.

    const QList<std::shared_ptr<CropSet>> crops = image.getCropSets();
    // The loop runs over a local list, so taking a crop set off the image does not disturb it.
    // Crop sets with another parent stay on the image.
    for (const std::shared_ptr<CropSet> &crop : crops) {
        if (crop && crop->getParent() == ALBUM_CROP_PARENT)
            image.removeCropSet(crop, false);
    }
}

// Does the work on the calling thread, questions included; addImage(identifier) calls it from its
// worker.
void TrashGroup::trashImage(const ImagePtr &image)
{
    if (!image || contains(image))
        return;
    trashImages(ImageList{image});
}

// Works in two phases: first each image is checked and, where needed, asked about, then all the
// accepted ones move together. A refusal leaves out only that image. The questions must stay
// outside the lock, since they wait for the GUI thread, which may itself need the lock.
void TrashGroup::trashImages(const ImageList &images)
{
    ImageProject *project = getProject();
    if (!project)
        return;
    // Lives until the function returns, so it still exists while the listeners react to the
    // notices at the end.
    const ProjectSaving::SaveBatch batch(*project);
    ImageList collected;
    QSet<const ImageData *> seen;
    for (const ImagePtr &image : images) {
        // Without the set, an image listed twice would be asked about twice and collected twice.
        if (!image || seen.contains(image.get()) || contains(image))
            continue;
        seen.insert(image.get());
        if (!checkAlbumAndOrders(image))
            continue;
        // Only reached once the trashing is agreed, so a cancelled image keeps its album crop
        // sets.
        removeAlbumCropSets(*image);
        collected.push_back(image);
    }
    if (collected.empty())
        return;

    // Every group changes in one step under the project lock, so that a save never finds an
    // image both in All Images and in the Trash. The records are written before the groups tell
    // their listeners, which write the group files.
    Notices notices;
    {
        const std::lock_guard lock(membershipLock());
        for (const ImagePtr &image : collected)
            image->setTrash(true);
        // Must follow the marking loop, so that the written records carry the new trash state.
        m_records->writeRecordsNow(collected);
        notices.add(&project->getAllGroup(), project->getAllGroup().removeOwn(collected) > 0);
        // Every place of the image goes, also where an album holds it twice.
        for (const std::shared_ptr<ImageGroup> &group : project->getGroups()) {
            if (group)
                notices.add(group.get(), group->removeEveryOwn(collected) > 0);
        }
        // Ranking groups keep trashed images and hide them: they only need to show the change.
        for (const std::shared_ptr<RankedImageGroup> &ranked : project->getRankedImageGroups())
            notices.add(ranked.get());
        project->getUngroupedImageGroup().removeOwn(collected);
        bool appended = false;
        for (const ImagePtr &image : collected) {
            // Tested again although the first phase asked contains: another thread may have
            // trashed the same image while the questions were open.
            if (!holdsOwn(image.get())) {
                appendOwn(image);
                appended = true;
            }
        }
        notices.add(this, appended);
        // The project may have no composite group, so this one is tested before use.
        if (CompositeImagesGroup *composites = project->getCompositeImagesGroup())
            notices.add(composites, composites->removeOwn(collected) > 0);
    }
    notices.send();
}

// Answers whether the image may be trashed, and has side effects on the way: by the time it
// agrees, the image has left the open album and lost its order lines. An image with neither orders
// nor albums passes without a question. A false answer means that the image must not be trashed.
bool TrashGroup::checkAlbumAndOrders(const ImagePtr &image)
{
    ImageProject *project = getProject();
    if (!image || !project)
        return false;
    const std::vector<Order *> orders = project->getAllOrders();
    bool hasOrders = false;
    for (Order *order : orders) {
        if (order && order->hasOrders(*image)) {
            hasOrders = true;
            break;
        }
    }
    const bool inAlbums = image->isInAnyAlbum();
    if (!hasOrders && !inAlbums)
        return true;

    QString text
        = QLatin1String("<html>The image :<p><p><b>") + nameInHtml(*image) + QLatin1String("</b><p><p>");
    // The three texts cover orders only, both, and albums only. The last branch needs no test,
    // since an image with neither has already returned.
    if (hasOrders && !inAlbums) {
        text += QStringLiteral("has orders associated with it. Pressing \"Trash Image\" will <p>")
                + QStringLiteral(
                    "put this image in the trash and remove its orders. Pressing <p>\"Cancel\" will not "
                    "put the image in the trash, and will not <p>")
                + QStringLiteral("remove its orders.");
    } else if (hasOrders) {
        text += QStringLiteral("has orders associated with it, and is used in one or <p>")
                + QStringLiteral("more album designs. Pressing \"Trash Image\" will <p>")
                + QStringLiteral("put this image in the trash and remove its orders, <p>")
                + QStringLiteral(
                    "and remove it from the albums it is used in. Pressing <p>\"Cancel\" will not put "
                    "the image in the trash, and <p>")
                + QStringLiteral("will not remove its orders or remove it from its albums.");
    } else {
        text += QStringLiteral(
                    "is used in one or more album designs. Pressing  <p>\"Trash Image\" will put this "
                    "image in the trash and <p>")
                + QStringLiteral(
                    "remove it from the albums it is used in. Pressing <p>\"Cancel\" will not put the "
                    "image in the trash, and <p>")
                + QStringLiteral("will not remove it from its albums.");
    }
    QString failure;
    const std::optional<UserDialogs::Answer> answer
        = askAboutTrash(trashQuestion(QStringLiteral("Trash image and remove orders?"),
                       text,
                       {QStringLiteral("Trash Image"), QStringLiteral("Cancel")}),
              failure);
    // A question that could not be shown counts as a refusal: it is logged, remembered as a closed
    // dialog, and leaves the image untouched.
    if (!answer) {
        Console::log(QLatin1String(" ERROR WAITING TO SHOW USER TRASH ORDER MESSAGE ") + failure);
        m_lastPromptAnswer = UserDialogs::CLOSED_OPTION;
        return false;
    }
    m_lastPromptAnswer = answer->option;
    if (answer->option != 0)
        return false;
    // The album open in the album builder lets go of the image first, unbooking its album prints
    // as it goes; only then do the image's other order lines go. An album that cannot let go
    // stops the trashing there, and the image keeps its other order lines. The album lives on
    // the GUI thread.
    if (AlbumViews::get()) {
        // Starts as true because the album views may be gone by the time the call reaches the GUI
        // thread; then there is nothing to let go of. Capturing local variables by reference works
        // because invokeAndWait blocks until the call has run.
        bool removed = true;
        const IoStatus handed = UiUtils::invokeAndWait([&image, &removed] {
            if (AlbumViews *views = AlbumViews::get())
                removed = views->removeFromOpenAlbum(image);
        });
        // A call that never reached the GUI thread is treated like an album that refused, before
        // any order line is removed below.
        if (!handed.ok() || !removed)
            return false;
    }
    // Goes through all the orders, because the search above stopped at the first one that had
    // lines for the image.
    for (Order *order : orders) {
        if (order)
            order->removeImageOrders(*image);
    }
    return true;
}

// ---- Restoring -------------------------------------------------------------------------------

void TrashGroup::remove(const QString &identifier)
{
    ImageProject *project = getProject();
    if (!project)
        return;
    const ImagePtr image = project->getImageData(identifier);
    if (!image)
        return;
    Notices notices;
    {
        const std::lock_guard lock(membershipLock());
        image->setTrash(false);
        // The cleared mark is written before the lists change, all under one lock, so the record
        // and the groups agree once the lock is released.
        m_records->writeRecordsNow({image});
        ImageGroup &all = project->getAllGroup();
        if (all.isImageValid(image, 0)) {
            all.appendOwn(image);
            notices.add(&all);
        }
        notices.add(this, removeOwn(image.get()));
    }
    notices.send();
}

// For the Trash, removing means restoring. The images return to All Images only: places in albums
// and other listed groups were given up when they were trashed and are not rebuilt. Ranking groups
// show them again as soon as the mark is cleared, because they hide images by that mark.
void TrashGroup::removeImages(const ImageList &images)
{
    ImageProject *project = getProject();
    if (!project)
        return;
    ImageList restored;
    for (const ImagePtr &image : images) {
        if (image)
            restored.push_back(image);
    }
    if (restored.empty())
        return;
    const ProjectSaving::SaveBatch batch(*project);
    Notices notices;
    {
        const std::lock_guard lock(membershipLock());
        for (const ImagePtr &image : restored)
            image->setTrash(false);
        m_records->writeRecordsNow(restored);
        ImageGroup &all = project->getAllGroup();
        bool appended = false;
        for (const ImagePtr &image : restored) {
            // An image that was not in the Trash, or is listed twice, passes through without
            // getting a second entry in All Images.
            if (!all.holdsOwn(image.get())) {
                all.appendOwn(image);
                appended = true;
            }
        }
        notices.add(&all, appended);
        // Ungrouped takes its images from All Images: it only tells its listeners.
        notices.add(&project->getUngroupedImageGroup());
        notices.add(this, removeOwn(restored) > 0);
    }
    notices.send();
}

void TrashGroup::restoreImages(const ImageList &images)
{
    removeImages(images);
}

void TrashGroup::restoreImages()
{
    // Reads a copy of the whole list, so the removal does not change what is being walked. Its
    // empty places are filtered out in removeImages.
    removeImages(ImageGroup::getImageDataList());
}

// ---- Opening ---------------------------------------------------------------------------------

void TrashGroup::reconcileWithTrashMarks()
{
    ImageProject *project = getProject();
    if (!project)
        return;
    const ImageList trashed = project->getTrashed(true);
    const std::lock_guard lock(membershipLock());
    ImageGroup &all = project->getAllGroup();
    all.removeEveryOwn(trashed);
    for (const ImagePtr &image : project->getTrashed(false)) {
        if (!all.holdsOwn(image.get()))
            all.appendOwn(image);
    }
    // The images to take out are collected first, because ownImages refers to the very list that
    // removeEveryOwn changes; removing during the loop would upset the iteration.
    ImageList restored;
    for (const ImagePtr &image : ownImages()) {
        if (image && !image->isTrash())
            restored.push_back(image);
    }
    removeEveryOwn(restored);
    for (const ImagePtr &image : trashed) {
        if (!holdsOwn(image.get()))
            appendOwn(image);
    }
    // Trashing takes an image out of every group of the group list; ranking groups keep it.
    for (const std::shared_ptr<ImageGroup> &group : project->getGroups()) {
        if (group)
            group->removeEveryOwn(trashed);
    }
}

// ---- Deleting --------------------------------------------------------------------------------

void TrashGroup::deleteImage(const ImagePtr &image)
{
    if (!image)
        return;
    Question message = trashQuestion(
        QStringLiteral("Delete image?"),
        QLatin1String(
            "<html>Are you sure you want to delete this image?<p><p>Pressing \"Delete Image\" below "
            "will remove the<p>image you have selected:<p><p><b>")
            + nameInHtml(*image) + QLatin1String("</b><p><p>")
            + QLatin1String("from the project completely. You will not be<p>")
            + QLatin1String("able to use it without re-importing the image.<p>") + QLatin1String("<p>")
            + kDeleteMessageEnd
            + QLatin1String("image as well, and will <font color=red><i>not</i></font> be able<p>")
            + QLatin1String("to re-import them at all.</html>"),
        {QStringLiteral("Delete Image"), QStringLiteral("Cancel")});
    message.checkBox(QStringLiteral("Delete High-Res image as well"));
    QString failure;
    const std::optional<UserDialogs::Answer> answer = askAboutTrash(message, failure);
    if (!answer || answer->option != 0)
        return;
    const ImageList images{image};
    if (deleteCheck(images))
        deleteImages(images, answer->ticked);
}

void TrashGroup::deleteImages(const ImageList &images)
{
    ImageList present;
    // Empty entries are dropped before the question, so a selection made only of them asks
    // nothing.
    for (const ImagePtr &image : images) {
        if (image)
            present.push_back(image);
    }
    if (present.empty())
        return;
    Question message = trashQuestion(
        QStringLiteral("Delete images?"),
        QLatin1String(
            "<html>Are you sure you want to delete all of<p>the selected images?<p><p>Pressing \"Delete "
            "Images\" below will remove the<p>images you have selected:<p><p><b>")
            + namesForDeleteMessage(present) + QLatin1String("</b><p><p>")
            + QLatin1String("from the project completely. You will not be<p>")
            + QLatin1String("able to use them without re-importing the images.<p>") + QLatin1String("<p>")
            + kDeleteMessageEnd
            + QLatin1String("images as well, and will <font color=red><i>not</i></font> be able<p>")
            + QLatin1String("to re-import them at all.</html>"),
        {QStringLiteral("Delete Images"), QStringLiteral("Cancel")});
    message.checkBox(QStringLiteral("Delete High-Res images as well"));
    QString failure;
    const std::optional<UserDialogs::Answer> answer = askAboutTrash(message, failure);
    if (!answer || answer->option != 0)
        return;
    if (deleteCheck(present))
        deleteImages(present, answer->ticked);
}

void TrashGroup::emptyTrash()
{
    // The list is fixed before the question appears, so an image trashed while the dialog is open
    // is not deleted along with the ones confirmed.
    ImageList images;
    for (const ImagePtr &image : ImageGroup::getImageDataList()) {
        if (image)
            images.push_back(image);
    }
    if (images.empty())
        return;
    Question message = trashQuestion(
        QStringLiteral("Empty Trash?"),
        QStringLiteral(
            "<html>Are you sure you want to empty the trash?<p><p>Pressing \"Empty Trash\" below will "
            "remove all<p>of the images in the trash group from the<p>project completely. You will not "
            "be able to<p>use them without re-importing the images.<p><p>Additionally, if you check the "
            "box below, you<p>will be deleting your <font color=red><i>original</i></font> "
            "high-res<p>images as well, and will <font color=red><i>not</i></font> be able<p>to "
            "re-import them at all.</html>"),
        {QStringLiteral("Empty Trash"), QStringLiteral("Cancel")});
    message.checkBox(QStringLiteral("Delete High-Res image as well"));
    QString failure;
    const std::optional<UserDialogs::Answer> answer = askAboutTrash(message, failure);
    if (!answer || answer->option != 0)
        return;
    if (deleteCheck(images))
        deleteImages(images, answer->ticked);
}

// Asks once for all the images used in composites and changes nothing itself. Without such images
// it agrees silently; a cancelled or failed question stops the whole deletion, including the
// images that are in no composite.
bool TrashGroup::deleteCheck(const ImageList &images)
{
    ImageList inComposites;
    for (const ImagePtr &image : images) {
        if (image && image->isUsedInComposite())
            inComposites.push_back(image);
    }
    if (!inComposites.empty()) {
        // One text serves both numbers. Two images give "The images", "are used", "these images"
        // and "remove them"; one gives "The image", "is used", "this image" and "remove it".
        const bool many = inComposites.size() > 1;
        const QLatin1String s(many ? "s" : "");
        QString text = QLatin1String("<html>The image") + s + QLatin1String(" :<p><p>");
        for (const ImagePtr &image : inComposites)
            text += QLatin1String("<b>") + nameInHtml(*image) + QLatin1String("</b>") + QLatin1String("<p>");
        text += QLatin1String("<p>") + QLatin1String(many ? "are" : "is")
                + QLatin1String(
                    " used in one or more composites. Pressing  <p>\"Delete Image\" will continue to "
                    "delete ")
                + QLatin1String(many ? "these" : "this") + QLatin1String(" <p>") + QLatin1String("image") + s
                + QLatin1String(" and remove ") + QLatin1String(many ? "them" : "it")
                + QLatin1String(" from the composites ") + QLatin1String(many ? "they are" : "it is")
                + QLatin1String(" <p>") + QLatin1String("used in. However, you will need to resave these <p>")
                + QLatin1String("composites before generating an order with them, <p>")
                + QLatin1String("or an error will be thrown. Pressing \"Cancel\" <p>")
                + QLatin1String("will not put the image") + s
                + QLatin1String(" in the trash, and will not <p>") + QLatin1String("remove ")
                + QLatin1String(many ? "them" : "it") + QLatin1String(" from ")
                + QLatin1String(many ? "their" : "its") + QLatin1String(" albums.");
        QString failure;
        const std::optional<UserDialogs::Answer> answer
            = askAboutTrash(trashQuestion(QLatin1String("Trash image") + s + QLatin1String(" and remove from composites?"),
                           text,
                           {QStringLiteral("Delete Image"), QStringLiteral("Cancel")}),
                  failure);
        if (!answer) {
            Console::log(QLatin1String(" ERROR WAITING TO SHOW USER TRASH COMPOSITE MESSAGE ") + failure);
            return false;
        }
        if (answer->option != 0)
            return false;
    }
    // The Composite Designer, which may hold one of these composites open, is not part of this
    // program yet: no composite is ever open there, so nothing refuses the deletion.
    return true;
}

// Deletes without asking; confirmation is the business of the callers. The groups let go of all
// the images in one locked step, and the file work then runs image by image without the project
// lock, so other threads are not held up by the disk.
void TrashGroup::deleteImages(const ImageList &images, bool deleteOriginals)
{
    ImageProject *project = getProject();
    if (!project || images.empty())
        return;
    const ProjectSaving::SaveBatch batch(*project);
    Notices notices;
    {
        const std::lock_guard lock(membershipLock());
        notices.add(this, removeOwn(images) > 0);
        project->getUngroupedImageGroup().removeOwn(images);
        notices.add(&project->getAllGroup(), project->getAllGroup().removeOwn(images) > 0);
    }
    // Only the Trash's notice is marked as a step of a larger operation, so a listener that saves
    // may wait for the final one. All Images is told as an ordinary change.
    notices.send(this);

    for (auto it = images.rbegin(); it != images.rend(); ++it) {
        const ImagePtr &image = *it;
        if (!image)
            continue;
        if (deleteOriginals) {
            const QString original = image->getOriginalFile();
            // An original that is missing or read-only is left alone, even when the box was
            // ticked.
            if (!original.isEmpty() && QFileInfo(original).isWritable())
                QFile::remove(original);
        }
        // The optional import callback runs before the image's own files are removed and before
        // the project drops the record.
        if (m_leaveImport)
            m_leaveImport(image);
        const QStringList files = image->getFilesToDelete();
        // A file that cannot be removed does not stop the others; the image leaves the project all
        // the same.
        for (auto file = files.crbegin(); file != files.crend(); ++file) {
            const QFileInfo info(*file);
            if (info.dir().exists() && info.isWritable())
                QFile::remove(*file);
        }
        project->removeImage(image);
        // The record is still usable after removeImage, because the list passed in holds a shared
        // reference to it.
        if (image->isCompositeImage())
            deleteCompositeTemplate(*image);
        // The Composite Designer would refresh its image list here; it is not part of this
        // program yet.
    }
    // This closing notice carries no mark, so listeners that skipped the first one act now, when
    // files and records are gone.
    notifyListeners(false);
}

// Cleans up after a deleted composite: first the crop sets its template put on the placed images,
// then its folder under Templates. If the document cannot be read, the crop sets and the folder
// both stay.
void TrashGroup::deleteCompositeTemplate(ImageData &image)
{
    ImageProject *project = getProject();
    const IoResult<std::shared_ptr<pugi::xml_document>> document = image.getCompositeDoc();
    if (!document) {
        Console::log(QLatin1String(" COULD NOT READ THE COMPOSITE OF A DELETED IMAGE ")
                     + document.errorMessage());
        return;
    }
    // A successful read may still bring no document; that ends the cleanup without a log entry,
    // unlike a failed read.
    if (!document.value())
        return;
    const pugi::xml_node root = document.value()->document_element();
    for (const pugi::xpath_node hit : root.select_nodes(".//Image")) {
        const pugi::xml_node element = hit.node();
        const QString id = XmlUtils::getNodeValue(element);
        const ImagePtr placed = id.isEmpty() ? nullptr : project->getImageData(id);
        // A placed image may itself have left the project, for instance earlier in the same
        // deletion, and is then passed over.
        if (!placed)
            continue;
        // The search starts at the parent of the Image element, so it finds crop identifiers that
        // stand beside the image and not only inside it.
        for (const pugi::xpath_node cropHit : element.parent().select_nodes(".//TemplateCropSetID")) {
            const std::optional<qint64> cropId
                = NumberText::toLong(XmlUtils::getNodeValue(cropHit.node()), NumberText::Whole::BlanksAround);
            // Only a crop set this image really has is removed; text that is not a whole number
            // gives no identifier and is skipped.
            if (cropId && placed->getCropSet(*cropId))
                placed->removeCropSet(*cropId);
        }
    }
    QString templateId = XmlUtils::getNodeValue(root.child("ID"));
    // The second lookup is tried only when the direct child ID gives a null text.
    if (templateId.isNull())
        templateId = XmlUtils::getNodeValue(root, QStringLiteral("ID"));
    // The folder's name comes from the file: only a plain name, a direct child of Templates.
    if (!PathContainment::isSafeName(templateId)) {
        Console::log(
            QLatin1String(" NOT DELETING THE TEMPLATE FOLDER OF A COMPOSITE: ITS ID IS NOT A PLAIN NAME: ")
            + templateId);
        return;
    }
    // An ID of 42 leads to Templates/42 inside the project folder.
    const QString folder = QDir(project->getProjectDir()).filePath(QStringLiteral("Templates/") + templateId);
    const QFileInfo info(folder);
    // isDir also answers true for a link to a folder, so links are excluded separately and a
    // folder elsewhere is not touched through one.
    if (info.isDir() && !info.isSymLink())
        deleteDir(folder);
}

bool TrashGroup::deleteDir(const QString &folder)
{
    return FileUtils::deleteDir(folder);
}

} // namespace orvella
