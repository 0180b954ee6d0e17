#pragma once

#include "base/BackgroundWorker.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

class QWidget;

namespace pugi {
class xml_document;
}

namespace orvella {

class BuildAlbum;
class ImageData;
class ImageProject;
class ImportInstance;
class LabOrderLogin;
class Order;
class OrderData;
class OrvelLab;
class WorkProgress;
class ZipPartWriter;

// Told when an upload build is complete.
class OrderFileReadyForUpload
{
public:
    virtual ~OrderFileReadyForUpload() = default;

    // On the builder's thread, once per listener in registration order; the order file is the
    // finished zip part.
    virtual void orderFileReadyForUpload(const QString &orderFile,
                                         const std::shared_ptr<OrderData> &orderData)
        = 0;
};

// Thrown by a step that finds an original damaged: the build ends with "Corrupt Image Detected!".
class CorruptImageFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The ordered images of one import record, in project order.
struct ImportOrderImages
{
    std::shared_ptr<ImportInstance> importInstance;
    std::vector<std::shared_ptr<ImageData>> images;
};
// In the project's import-record order; only records with ordered images.
using OrganizedOrderData = std::vector<ImportOrderImages>;

// Turns one order of the open project into a lab order file: zip parts holding the ordered
// originals, each part holding order.xml too. An upload build writes one part into a scratch folder
// and hands it to the upload listeners; a media build splits the order into parts of at most the
// size the photographer chose and offers to move the folder.
//
// Made on the GUI thread by the wizard; start runs construct on a thread of its own, run is the
// same build on the calling thread. The lab, the project and the dialog parent come from AppState
// when it is made.
//
// Threads: everything runs on the builder's thread except cancelOrder, getOrderCanceled and the
// listener calls, which any thread may call. The person's "Yes" to the cancel question only sets
// the cancelled flag; the builder itself closes the parts and deletes the order folder at its next
// test, so no stream is used by two threads. Every window goes through UiUtils or
// OrderBuildWindows; no lock is held while one is open.
class BuildOrderFile : public BackgroundWorker
{
public:
    // order (not owned) belongs to the project and must outlive the build; owner (not owned) owns
    // the build's prompts and choosers. Sets the order folder and the maximum part size; nothing is
    // written yet. Made through std::make_shared, as every BackgroundWorker.
    BuildOrderFile(bool upload, std::shared_ptr<OrderData> orderData, QWidget *owner, Order *order);
    ~BuildOrderFile() override;

    // ---- Overridable steps, in slot order -------------------------------------------------------

    // The whole build on the calling thread.
    virtual void run();
    // order.xml, the drop-ship file and AdditionalOrderDetails.zip into every part. A failure throws
    // std::runtime_error with the text the build then reports.
    virtual bool addOrderDataFile();
    // Opens the part file's zip stream and appends it to the streams; false after telling why.
    virtual bool addOutputStreams(const QString &orderFile);
    // Not owned; must outlive the build. Any thread.
    virtual void addUploadListener(OrderFileReadyForUpload *listener);
    // The lab login prompt over the progress window, waited for on the GUI thread; stores what the
    // person entered as the login preferences. False when cancelled or it could not be shown; the
    // entries then stay as they were.
    virtual bool askForPassword(const std::shared_ptr<OrvelLab> &lab,
                                QString &accountNumber,
                                QString &password,
                                const QString &message,
                                bool storeAccountNumber,
                                bool accountVariant);
    // The lab login of an upload build: connection, the maker's site, the lab API's verdict.
    virtual bool checkLabLogin();
    // The build sequence. Returns nothing of use.
    QVariant construct() override;
    // Adds the file under its own name to every part; a failure throws std::runtime_error.
    virtual bool copyAndZipFileToAllOrders(const QString &file);
    // The image's original under the image's name into the stream zipStreamFor gives.
    virtual bool copyAndZipImage(const std::shared_ptr<ImageData> &image);
    // The file under its own name into the current part.
    virtual bool copyAndZipImage(const QString &file);

    // ---- High-resolution copying (BuildOrderFile_copy.cpp) ----------------------------------------
    // Every ordered image, checked and found, into a part through putImageInOrder; false when the
    // build must stop.
    virtual bool copyHighResolutionImages(const OrganizedOrderData &organized);
    // The question the locate dialog asks when the person leaves it without a file.
    class LocateImageText;

protected:
    // What one copying run has done: the images and the composites' files written already (the
    // ordered images count from the start), and whether the person located an original.
    struct ProcessedList
    {
        QSet<const ImageData *> images;
        QSet<QString> fileNames;
        bool locatedAny = false;
    };
    // The composite's files and source images into the current part; false when the build must
    // stop.
    bool copyHighResolutionCompsiteImage(const std::shared_ptr<ImageData> &image, ProcessedList &processed);
    // The original fetched from the networked computer into "Remote Images"; null after telling
    // the person it could not be read.
    QString copyRemoteImage(const ImageData &image);
    // Makes sure the original exists, from the last located folder or the locate dialog; true when
    // the person located it in the dialog and the build goes on.
    bool validateImageFile(const std::shared_ptr<ImageData> &image);
    // False when the person chose to cancel the order; throws CorruptImageFailure when the
    // original's size cannot be read.
    bool validateImageDimensions(const std::shared_ptr<ImageData> &image);
    // Found, checked and put into the order, the record given back its own original afterwards;
    // true when it was located in the dialog.
    bool copyCheckedImage(const std::shared_ptr<ImageData> &image);

public:
    // ---- end of high-resolution copying ------------------------------------------------------------

    // Any thread.
    virtual bool getOrderCanceled() const;
    // The ordered images by import record; an image of an unknown record goes to a new one, which
    // is added to the project.
    virtual OrganizedOrderData getOrganizedOrderData();
    virtual QString getOrderFileDir() const;
    // Null between parts.
    virtual QString getCurrentOrderFile() const;
    // Whether the login is needed and, when it is, its outcome.
    virtual bool logIntoLab();
    // The splitting rule, then the copy; false when the build must stop.
    virtual bool putCompositeImageInOrder(const QString &file);
    virtual bool putImageInOrder(const std::shared_ptr<ImageData> &image);
    virtual void removeUploadListener(OrderFileReadyForUpload *listener);
    // Every image id that names an image (and each template's image name) becomes the image's name.
    virtual void replaceIdsWithNames(pugi::xml_document &document);
    // The stream an image is written to: the one it is given.
    virtual ZipPartWriter *zipStreamFor(ZipPartWriter *stream, const std::shared_ptr<ImageData> &image);
    // Starts the next part; false when its file could not be opened (the person was told).
    virtual bool setupOrderFileDir();

    // ---- Not overridden --------------------------------------------------------------------------

    // The answer "Yes" to the cancel question: sets the flag only. Any thread.
    void cancelOrder();
    // The folder that receives the parts, worked out once by the constructor.
    QString getOrderDirectiory() const;
    // The file name of the next part.
    QString nextOrderFileName() const;
    qint64 getMaxOrderSize() const { return m_maxOrderSize; }
    bool isUpload() const { return m_upload; }
    // A media build's last folder chooser result: -1 until one was shown, 0 for a chosen folder,
    // 1 when left.
    int getChooserResult() const { return m_chooserResult; }

protected:
    void setMaxOrderSize();
    // The document as order.xml into every part, the loose file gone afterwards; a failed write
    // throws std::runtime_error with the reason.
    void zipOrderDocument(const pugi::xml_document &document);
    // albums-info as the document root's last child, with an album-info for every album of this
    // order (BuildOrderFile_albums.cpp). An album whose record cannot be read asks whether to go on
    // without it; "No" throws std::runtime_error, which stops the build.
    void addAlbumData(pugi::xml_document &document);
    // The album's page images as AdditionalOrderDetails/<folder name>/mat<n>.jpg; a failed write
    // throws std::runtime_error.
    void generateAlbumImages(const BuildAlbum &album, const QString &folderName);
    // Hands the open part's image list to the order data and leaves no part open; its stream stays
    // open until the end.
    void finishCurrentPart();
    // Starts the next part when the length would take the current one past the limit (an upload
    // build refuses instead), opens a part when none is, and counts the length in.
    bool openPartWithRoomFor(qint64 length);
    // The stop after a failed or cancelled step: streams closed, part lists cleared, folder deleted,
    // progress closed, and for an upload build the "Upload Terminated" message.
    void stopBuild();
    void closeOutputStreams();
    void showOrderTooBig();
    void showOrderFileCreated();
    // The login of the project's lab, stopped by a cancel, prompting through askForPassword over
    // promptOwner.
    LabOrderLogin labOrderLogin();
    // The progress window, made over the owner on the GUI thread; none without installed windows.
    void setupProgBar(int imageCount);
    // Closes the progress window for good; a close of it that comes afterwards asks nothing.
    void closeProgress();
    // The build held for the call: the "Cancel Order" question of a close of the progress
    // window, over it. "Yes" cancels; any other answer gives the builder its full priority back;
    // an answer that comes once the build has closed the window does nothing.
    void askToCancel();
    void setProgressTitle(const QString &title);
    void setProgressMaximum(int maximum);
    void setProgressValue(int value, const QString &text);
    // The owner of the build's prompts: the progress window while it lives, else the owner window.
    QWidget *promptOwner() const;
    // The current part's stream; null when none is open.
    ZipPartWriter *currentZipStream() const;

    const bool m_upload;
    std::shared_ptr<OrderData> m_orderData; // may be null
    QWidget *const m_owner;                 // not owned
    Order *const m_order;                   // not owned
    ImageProject *const m_project;          // not owned; AppState's project when made
    std::shared_ptr<OrvelLab> m_lab;        // AppState's lab when made; may be null
    QWidget *const m_mainWindow;            // not owned; AppState's dialog parent when made

    qint64 m_maxOrderSize = -1;
    qint64 m_currentOrderFileLength = 0;
    QString m_orderFileDir;
    QString m_currentOrderFile; // null between parts
    // One per part, in part order; each holds its zip stream and the file under it. All stay open
    // until the end of the build.
    std::vector<std::unique_ptr<ZipPartWriter>> m_zipStreams;
    QStringList m_currentOrderFileImageList;
    bool m_partLargerThanLimit = false;
    int m_chooserResult = -1;

    std::unique_ptr<WorkProgress> m_progress; // made on the GUI thread, closed by the builder
    std::atomic<bool> m_progressClosed{false}; // set by the builder, read by the close's question
    std::atomic<bool> m_cancelled{false};

    // High-resolution copying (BuildOrderFile_copy.cpp): its fields go here.
    QString m_lastLocatedFolder;  // null until the person found a missing original
    QString m_tempReorientedCopy; // null when none is pending
    // end of high-resolution copying.

private:
    mutable std::mutex m_listenerMutex;
    std::vector<OrderFileReadyForUpload *> m_uploadListeners; // guarded by m_listenerMutex
};

} // namespace orvella
