/*
 * Saves a composite in two stages: startSave writes the final mask names and the document on the
 * caller's thread, then a background thread renders the masks from a copy read back from that
 * document. The rendering code reaches its own entry through getStopRequest and
 * incrementSavedFiles, which recognise a worker by the thread they are called on. Stopping is
 * cooperative: the old worker is put on the stop list, waited for, and taken off before any new
 * file is written. The mutex is not held during a wait, because the worker needs it to see its
 * stop request.
 */
#include "templates/CompositeSaveManager.h"

#include "base/Console.h"
#include "base/ThreadScheduling.h"
#include "base/UiUtils.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <pugixml.hpp>

#include <algorithm>
#include <new>

namespace orvella {

// An entry stays registered after its thread has ended, until the next save of that canvas
// replaces it, so getProgress can still read its final counts. Its address is also its key in the
// stop list.
struct CompositeSaveManager::Worker
{
    std::shared_ptr<QThread> thread;
    int unSavedFiles = 0; // guarded by the manager's mutex
    int savedFiles = 0;   // guarded by the manager's mutex
};

namespace {

QString compositeSaveFailureText(const QString &error)
{
    return QStringLiteral("<html>There was an error trying to update this composite's <p>high-resolution image. "
                          "Please note that the composite information  <p>was saved successfully, so you should "
                          "not loose any of <p>your modifications, but an order of this composite may not <p>print "
                          "correctly at the lab. Please try to close ")
           + DataHome::getApplicationName() + QStringLiteral(", <p>")
           + QStringLiteral("re-open this composite image, and then save it again. If <p>")
           + QStringLiteral("this continues to be a problem, please report the following <p>")
           + QStringLiteral("error to Orvella: <p><p>") + error;
}

// A thread that has not been started counts as not running, and an empty list gives false, so a
// wait for nothing returns at once.
bool compositeSaveAnyRunning(const CompositeSaveManager::Threads &threads)
{
    return std::any_of(threads.begin(), threads.end(), [](const auto &thread) { return thread->isRunning(); });
}

} // namespace

CompositeSaveManager &CompositeSaveManager::getSaveManager()
{
    static CompositeSaveManager manager;
    return manager;
}

CompositeSaveManager::~CompositeSaveManager()
{
    // The mutex is left alone here: a worker that is still finishing takes it in getStopRequest,
    // and holding it during the wait would block both sides for good.
    for (auto &entry : m_saveThreadMap)
        entry.second->thread->wait();
}

const CompositeSaveManager::Worker *CompositeSaveManager::callingWorker() const
{
    const QThread *current = QThread::currentThread();
    for (const auto &entry : m_saveThreadMap) {
        if (entry.second->thread.get() == current)
            return entry.second.get();
    }
    return nullptr;
}

bool CompositeSaveManager::getStopRequest() const
{
    std::lock_guard lock(m_mutex);
    const Worker *worker = callingWorker();
    return worker && m_stopRequestMap.count(worker) > 0;
}

void CompositeSaveManager::incrementSavedFiles()
{
    int saved = 0;
    std::function<void(int)> listener;
    {
        std::lock_guard lock(m_mutex);
        Worker *worker = const_cast<Worker *>(callingWorker());
        if (!worker)
            return;
        saved = ++worker->savedFiles;
        // The listener is copied under the lock but called after it is released, so it may call
        // getProgress without locking the same non-recursive mutex twice.
        listener = m_listener;
    }
    if (listener)
        listener(saved);
}

void CompositeSaveManager::setSavedFilesListener(std::function<void(int)> listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

CompositeSaveManager::Threads CompositeSaveManager::getActiveThreads() const
{
    std::lock_guard lock(m_mutex);
    Threads threads;
    for (const auto &entry : m_saveThreadMap) {
        if (entry.second->thread->isRunning())
            threads.push_back(entry.second->thread);
    }
    return threads;
}

CompositeSaveManager::Progress CompositeSaveManager::getProgress(const Threads &threads) const
{
    std::lock_guard lock(m_mutex);
    Progress progress;
    for (const auto &entry : m_saveThreadMap) {
        // Matching goes by thread, so a worker already replaced by a newer save no longer counts.
        // Two matching workers at 2 of 5 and 3 of 3 files add up to 5 written of 8.
        if (std::find(threads.begin(), threads.end(), entry.second->thread) == threads.end())
            continue;
        progress.toWrite += entry.second->unSavedFiles;
        progress.written += entry.second->savedFiles;
    }
    return progress;
}

void CompositeSaveManager::waitForSaveFinish()
{
    waitForThreads(getActiveThreads());
}

void CompositeSaveManager::waitForThreads(const Threads &threads)
{
    waitForThreads(threads, {});
}

void CompositeSaveManager::waitForThreads(const Threads &threads, const std::function<void()> &tick)
{
    if (!compositeSaveAnyRunning(threads))
        return;
    if (!QCoreApplication::instance() || !UiUtils::isGuiThread()) {
        for (const std::shared_ptr<QThread> &thread : threads)
            thread->wait();
        return;
    }
    // The GUI thread keeps serving events: a worker may be waiting there for its message.
    QEventLoop loop;
    const auto quitWhenDone = [&loop, &threads] {
        if (!compositeSaveAnyRunning(threads))
            loop.quit();
    };
    // The signal comes from the ending thread; the queued connection moves the check to the loop's
    // thread. Each ending thread triggers a check, and the loop quits once none is running.
    for (const std::shared_ptr<QThread> &thread : threads)
        QObject::connect(thread.get(), &QThread::finished, &loop, quitWhenDone, Qt::QueuedConnection);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&tick, &quitWhenDone] {
        if (tick)
            tick();
        quitWhenDone();
    });
    poll.start(100);
    // Checked again because the last thread may have ended while the connections were being made,
    // and its signal would then be missed.
    if (compositeSaveAnyRunning(threads))
        loop.exec();
}

void CompositeSaveManager::startSave(TemplateDesigner &designer)
{
    DigitalCanvas *canvas = designer.getDigitalCanvas();
    if (!canvas)
        return;
    const QString canvasId = canvas->getCanvasId();
    std::shared_ptr<Worker> previous;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_saveThreadMap.find(canvasId);
        if (found != m_saveThreadMap.end() && found->second->thread->isRunning()) {
            previous = found->second;
            m_stopRequestMap.insert(previous.get());
        }
    }
    if (previous) {
        // The mark must outlast the thread, or the worker would carry on. It is erased afterwards
        // because a later worker could be allocated at the same address and would then look
        // stopped from its start.
        waitForThreads({previous->thread});
        std::lock_guard lock(m_mutex);
        m_stopRequestMap.erase(previous.get());
    }

    // Every mask and frame file has its final name before the document is written, so the
    // worker's files are the ones the document names, and a stopped worker's files are written
    // over by the next. An area whose shape needs no mask names none: its generator forgets them.
    for (const std::unique_ptr<Layer> &layer : canvas->getLayers()) {
        for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas()) {
            if (!area->getShapeObject().getNeedsMask())
                continue;
            area->createImageMaskFile();
            area->createImageFrameFile();
        }
    }
    const IoStatus saved = designer.saveCanvas();
    if (!saved) {
        Console::log(QStringLiteral("COULD NOT SAVE THE COMPOSITE ") + saved.errorMessage());
        return;
    }

    // The worker's own canvas, read back from the saved document, so editing goes on meanwhile.
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(canvas->getCanvasXmlFile());
    if (!document) {
        Console::log(document.errorMessage());
        return;
    }
    const pugi::xml_node root = document.value()->document_element();
    std::shared_ptr<TemplateDesigner> renderer
        = TemplateDesigner::getRenderingInstance(nullptr, designer.getCanvasContainer().getContainerSize());
    DigitalCanvas::Result read = DigitalCanvas::getRenderingInstance(
        std::string_view(root.name()) == "DigitalTemplate" ? root : root.child("DigitalTemplate"),
        renderer.get(),
        false);
    if (!read) {
        Console::log(read.errorMessage());
        return;
    }
    std::shared_ptr<DigitalCanvas> copy = std::move(read).value();
    copy->setCanvasDir(canvas->getCanvasDir());
    copy->setSize(canvas->getSize());
    const int toWrite = renderer->getNumMaskFiles(*copy);

    auto worker = std::make_shared<Worker>();
    worker->unSavedFiles = toWrite;
    // The lambda holds the renderer and the canvas copy by shared pointer, so both outlive
    // startSave and last as long as the thread's function does.
    worker->thread.reset(QThread::create([this, renderer, copy] {
        ThreadScheduling::applyToCurrentThread(ThreadScheduling::SLOWEST);
        IoStatus written = IoStatus::success();
        try {
            written = renderer->generateImageMasks(*copy);
        } catch (const std::bad_alloc &) {
            written = IoStatus::failure(QStringLiteral("Out of memory"));
        }
        copy->flush();
        // A stopped worker reports no failure, since the save that stopped it writes the files
        // again.
        if (!written && !getStopRequest()) {
            Console::log(QStringLiteral("ERROR UPDATING HIGH-RESOLUTION IMAGE ") + written.errorMessage());
            UiUtils::showMessageAndWait(nullptr,
                                        compositeSaveFailureText(written.errorMessage()),
                                        QStringLiteral("Error Updating High-Resolution Image"),
                                        UserDialogs::WARNING_MESSAGE);
        }
    }));
    {
        // The worker is registered before its thread starts, otherwise its first calls to
        // getStopRequest and incrementSavedFiles could find no entry.
        std::lock_guard lock(m_mutex);
        m_saveThreadMap[canvasId] = worker;
    }
    worker->thread->start(QThread::LowestPriority);
}

} // namespace orvella
