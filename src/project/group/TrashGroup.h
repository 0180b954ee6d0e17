#pragma once

#include "project/group/ImageGroup.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

namespace orvella {

class ProjectRecords;

// "Trash": the trashed images, each with its trash mark set; permanent and protected. It owns
// trashing (with the question when an image has orders or is used in albums), restoring and
// deleting images from the project for good.
//
// Threads: trashing through addImage(identifier), addImage(image), addImageT, addImages and
// addImagesT runs on a new worker thread per request, which the Trash owns: finishWorkers (also
// run by the destructor) asks the running ones to stop and waits for them, and the project calls
// it before any other group goes. A question of a worker is shown on the GUI thread through the
// UiUtils hand-off while the worker waits; a worker asked to stop gets "no" for a question still
// open. trashImage and trashImages run the same procedures on the calling thread.
// addImageNoAlbumOrOrderChecks, restoring and deleting run on the calling thread; their questions
// go through the same hand-off. Group changes notify on the thread that made them.
//
// The Trash's listeners may skip a change for which isChangePartOfLargerOperation is true: the
// removal at the start of deleteImages, which notifies again when the images are gone.
class TrashGroup : public ImageGroup
{
public:
    // The crop-mask parent kind that trashing removes (the album's crop masks).
    static constexpr int ALBUM_CROP_PARENT = 2;

    // Takes a record about to be deleted for good out of the project's running proxy
    // generation, so that nothing writes its proxies once their files are gone.
    using ImportLeaver = std::function<void(const ImagePtr &)>;

    // The records (not owned) are the project's, whose files trashing and restoring write; a Trash
    // that only asks (checkAlbumAndOrders) may go without. Without a leaver no deletion touches a
    // proxy generation.
    TrashGroup(ImageProject *project, ProjectRecords *records, ImportLeaver leaveImport = {});
    ~TrashGroup() override;

    bool isPermanent() const override;
    bool isProtected() const override;

    // ---- Trashing ---------------------------------------------------------------------------
    using ImageGroup::addImage;
    // Looks the record up; unless the Trash holds it, trashes it on a worker.
    void addImage(const QString &identifier);
    // addImageT.
    void addImage(const ImagePtr &image) override;
    // addImagesT.
    void addImages(const ImageList &images) override;
    std::shared_ptr<QThread> addImageT(const ImagePtr &image);
    // Starts a worker that trashes the images; answers it (owned by the Trash as well), or none
    // for an empty list.
    std::shared_ptr<QThread> addImagesT(const ImageList &images);
    // On the calling thread, asking nothing: the mark, out of every group of the group list, All
    // Images and Ungrouped, into the Trash with a notification.
    void addImageNoAlbumOrOrderChecks(const ImagePtr &image);
    // The single-image and the several-images procedures on the calling thread.
    void trashImage(const ImagePtr &image);
    void trashImages(const ImageList &images);
    // True when the image may go to the Trash: at once when it has no orders and no album use,
    // else the person's answer to "Trash image and remove orders?"; on yes its orders are
    // removed from every order.
    bool checkAlbumAndOrders(const ImagePtr &image);

    // ---- Restoring --------------------------------------------------------------------------
    // Back to the end of All Images, out of the Trash.
    void remove(const QString &identifier);
    using ImageGroup::remove;
    // Restores the images: marks cleared, into All Images and Ungrouped, out of the Trash with
    // one notification.
    void removeImages(const ImageList &images) override;
    void restoreImages(const ImageList &images);
    // Every image of the Trash.
    void restoreImages();

    // ---- Opening ----------------------------------------------------------------------------
    // After the group files are read, before any listener is registered: every record lies
    // where its own trash mark says, which its file holds before any group file changes. An
    // untrashed record missing from All Images is appended to it; a trashed one leaves All
    // Images and every group of the group list and is in the Trash. No listener is told.
    void reconcileWithTrashMarks();

    // ---- Deleting ---------------------------------------------------------------------------
    // "Delete image?", then deleteCheck and deleteImages.
    void deleteImage(const ImagePtr &image);
    // "Delete images?", then deleteCheck and deleteImages.
    void deleteImages(const ImageList &images);
    // "Empty Trash?" for every image of the Trash; nothing when it is empty.
    void emptyTrash();
    // Whether deleting may go on: the person agrees for images used in composites.
    bool deleteCheck(const ImageList &images);
    // Removes the images from the Trash, Ungrouped and All Images, deletes their files (and
    // their originals when asked) and their records, and a composite's template folder.
    void deleteImages(const ImageList &images, bool deleteOriginals);
    // Deletes the folder with everything in it, never following a link. True when it is gone.
    static bool deleteDir(const QString &folder);

    // Asks the running trash workers to stop and waits until every one has ended.
    void finishWorkers();

private:
    class Notices;

    // Trashing drops the image's crop masks of albums.
    void removeAlbumCropSets(ImageData &image);
    void deleteCompositeTemplate(ImageData &image);
    std::shared_ptr<QThread> startWorker(std::function<void()> work);

    ProjectRecords *const m_records; // not owned
    const ImportLeaver m_leaveImport;
    std::mutex m_workersMutex;
    std::vector<std::shared_ptr<QThread>> m_workers; // owned; guarded by m_workersMutex
    std::atomic<int> m_lastPromptAnswer = -1;
};

} // namespace orvella
