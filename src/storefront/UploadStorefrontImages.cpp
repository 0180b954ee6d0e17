/*
 * Prepares an upload run and puts it on a background thread. The constructors gather the project's
 * groups in m_groups, the checks can end the run or shorten that list, and startThread runs the
 * chosen body. For an event upload both checks finish on the caller's thread before the new one
 * starts, so the list is settled by then; the sample storefront starts at once. Afterwards the
 * caller stops the run through an atomic flag.
 */
#include "storefront/UploadStorefrontImages.h"

#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/WaitClock.h"
#include "base/settings/ServiceAddresses.h"
#include "project/ImageProject.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/ImageGroup.h"
#include "storefront/StorefrontUploadQuestions.h"
#include "storefront/WebAlbumUtils.h"

namespace orvella {

namespace {

// The thread of one run: its body, then nothing on the GUI thread.
class UploadRunThread : public BackgroundWorker
{
public:
    explicit UploadRunThread(std::function<void()> body)
        : m_body(std::move(body))
    {}

protected:
    QVariant construct() override
    {
        m_body();
        // The body holds a shared reference to the run; dropping it here releases the run when the
        // work ends, not when this thread object is destroyed.
        m_body = nullptr;
        return {};
    }

private:
    std::function<void()> m_body;
};

} // namespace

UploadStorefrontImages::UploadStorefrontImages(ImageProject *project,
                                               const QString &eventId,
                                               const QString &accountId,
                                               QWidget *parent,
                                               std::shared_ptr<ActiveUploads> activeEvents)
    : m_project(project)
    , m_eventId(eventId)
    , m_accountId(accountId)
    , m_parent(parent)
    , m_activeEvents(std::move(activeEvents))
    , m_ownClock(std::make_unique<WaitClock>())
    , m_clock(m_ownClock.get())
{
    // Without a project the list stays empty.
    if (m_project)
        m_groups.append(&m_project->getAllGroup());
}

UploadStorefrontImages::UploadStorefrontImages(ImageProject *project,
                                               const QString &groupNames,
                                               const QString &eventId,
                                               const QString &accountId,
                                               QWidget *parent,
                                               std::shared_ptr<ActiveUploads> activeEvents,
                                               const QString &quality,
                                               const QString &sharpening)
    : m_project(project)
    , m_eventId(eventId)
    , m_accountId(accountId)
    , m_parent(parent)
    , m_activeEvents(std::move(activeEvents))
    , m_quality(quality)
    , m_sharpening(sharpening)
    , m_ownClock(std::make_unique<WaitClock>())
    , m_clock(m_ownClock.get())
{
    Console::log(
        QStringLiteral("UploadStorefrontImages.UploadStorefrontImages(): HERE IN CONSTRUCTOR, QUALITY: ")
        + (quality.isNull() ? QStringLiteral("null") : quality));
    // Leaves a run without groups, for which checkForEmptyGroups asks nothing.
    if (!m_project || groupNames.isEmpty())
        return;
    // Cut at the separator as a whole, so that a group whose name holds "|" or "*" stays whole.
    const QStringList names
        = groupNames.split(QLatin1String(WebAlbumUtils::SEPARATOR_STAR), Qt::SkipEmptyParts);
    // "all images|*|Smith|*|Nobody" gives the All Images group and then Smith, if the project has
    // no group Nobody. A name listed twice adds its group twice.
    for (const QString &name : names) {
        ImageGroup *group = nullptr;
        // The two fixed names are tested first, so an ordinary group with such a name cannot be
        // chosen by it.
        if (name.compare(QLatin1String("All Images"), Qt::CaseInsensitive) == 0)
            group = &m_project->getAllGroup();
        else if (name.compare(QLatin1String("Composite Images"), Qt::CaseInsensitive) == 0)
            group = m_project->getCompositeImagesGroup();
        else
            group = m_project->getGroupObjectByName(name);
        if (group)
            m_groups.append(group);
    }
}

UploadStorefrontImages::~UploadStorefrontImages() = default;

// To be called before the run is started: startThread copies the pointer, and nothing guards it
// against a running thread.
void UploadStorefrontImages::setWaitClock(WaitClock &clock)
{
    m_clock = &clock;
}

QList<ImageGroup *> UploadStorefrontImages::getGroups() const
{
    return m_groups;
}

bool UploadStorefrontImages::checkTooManyImages()
{
    const WebAlbumUtils::Count capacity = WebAlbumUtils::getMaxNumAlbumImages(m_eventId);
    if (capacity.ok()) {
        // Counts places, not distinct images: one that is in two chosen groups counts twice.
        qsizetype total = 0;
        for (const ImageGroup *group : std::as_const(m_groups))
            total += group->getImageList().size();
        return StorefrontUploadQuestions::warnOfTooManyImages(m_parent, total, capacity.value());
    }
    // Kept under its own name because the post below can fail as well, and the closing log entry
    // must still give the capacity failure.
    const QString firstFailure = capacity.errorMessage();
    Console::errorLog(firstFailure);
    QString note = StorefrontUploadQuestions::uploadedNote()
                   + QStringLiteral(", but <p>first we must find out how many images your online "
                                    "event can hold. <p><p>");
    // The groups are posted even though the run will not go on, and the outcome decides which note
    // the photographer reads: groups stored, or nothing updated.
    const IoResult<WebAlbumUtils::Lines> sent
        = WebAlbumUtils::updateAlbum(m_eventId, {m_groups.cbegin(), m_groups.cend()});
    if (!sent) {
        Console::errorLog(sent.errorMessage());
        note = QStringLiteral(
            "PLEASE NOTE: the online event server has NOT been updated with the <p>groups and image "
            "sequences you have chosen due to a connection problem <p>with the server. <p><p>");
    }
    Console::errorLog(QStringLiteral("ERROR TRYING TO GET THE MAX NUMBER OF IMAGES FROM UP ON THE SERVER ")
                      + firstFailure);
    UiUtils::showMessageLater(
        m_parent,
        QStringLiteral(
            "<html><b>WARNING: There was an error trying to determine the max number <p>of images that "
            "this online event can hold!</b><p><p>")
            + note + QStringLiteral("Please report this problem by emailing us at : <p><p>")
            + ServiceAddresses::getStorefrontSupportEmail() + QStringLiteral("<p><p>")
            + QStringLiteral("or calling us using the phone number provided on the contact page <p>")
            + QStringLiteral("on our web site. Sorry for the inconvenience."),
        QStringLiteral("Server problem"),
        UserDialogs::ERROR_MESSAGE);
    // An unknown capacity ends the run just as an exceeded one does.
    return true;
}

bool UploadStorefrontImages::checkForEmptyGroups()
{
    const auto isEmpty = [](const ImageGroup *group) {
        return group->getImageList().isEmpty();
    };
    // Also true for an empty list, so a run without groups passes without a question.
    if (std::none_of(m_groups.cbegin(), m_groups.cend(), isEmpty))
        return false;
    const Question question = StorefrontUploadQuestions::removeEmptyGroups(m_parent);
    const IoResult<UserDialogs::Answer> answer = question.ask();
    // Option 0 is Cancel. Another option, or a question that could not be asked, goes on to the
    // removal.
    if (answer && answer.value().option == 0)
        return true;
    // Takes the pointers out of this run's list only; the project keeps its groups.
    m_groups.removeIf(isEmpty);
    return false;
}

void UploadStorefrontImages::updateAlbum(bool clear, bool crop, bool watermark)
{
    // The capacity check comes first, so a run that is over the limit never asks about empty
    // groups. Those add nothing to the total, so removing them later cannot change the verdict.
    if (checkTooManyImages() || checkForEmptyGroups())
        return;
    // The captured shared pointer keeps the run alive on its thread; shared_from_this throws when
    // no shared_ptr owns the run.
    startThread(
        [run = shared_from_this(), clear, crop, watermark] { run->runEventUpload(clear, crop, watermark); });
}

void UploadStorefrontImages::updateQuickAlbum()
{
    startThread([run = shared_from_this()] { run->runQuickAlbum(); });
}

void UploadStorefrontImages::startThread(std::function<void()> body)
{
    // Copied once, so that the start and the end are reported to the same clock.
    WaitClock *clock = m_clock;
    // Reported before the thread exists, so the clock hears of the start before it can hear of the
    // end.
    clock->threadStarting();
    auto thread = std::make_shared<UploadRunThread>([body = std::move(body), clock] {
        body();
        // Called while the body still holds the run, which may own this clock.
        clock->threadEnded();
    });
    thread->start();
}

void UploadStorefrontImages::cancelUpload()
{
    // Sets the flag and the progress text, then returns without waiting for the thread to end.
    m_stop = true;
    setProgressString(QStringLiteral("Cancelling upload. Please wait..."));
}

} // namespace orvella
