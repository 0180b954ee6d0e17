#include "base/settings/KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace orvella {

namespace {

// Every keyring job of the process runs on this one thread. QtKeychain hands its jobs to a
// process-wide queue that lives in the thread of the first job and learns of each finished job
// through that thread's events, so a job run on a caller's own thread (one that may end, or have
// no event loop) would stall every later job.
std::mutex keychainThreadMutex;
QThread *keychainThread = nullptr;  // owned; left running when a keyring call never returns
QObject *keychainContext = nullptr; // owned; lives in keychainThread

constexpr int kStopWaitMilliseconds = 2000;

void stopKeychainThread()
{
    std::lock_guard lock(keychainThreadMutex);
    if (!keychainThread)
        return;
    keychainThread->quit();
    // A call blocked inside the keyring's daemon keeps the thread; it then ends with the process.
    if (keychainThread->wait(QDeadlineTimer(kStopWaitMilliseconds))) {
        delete keychainContext;
        delete keychainThread;
    }
    keychainContext = nullptr;
    keychainThread = nullptr;
}

QObject *keychainJobContext()
{
    std::lock_guard lock(keychainThreadMutex);
    if (!keychainThread) {
        keychainThread = new QThread;
        keychainThread->setObjectName(QStringLiteral("keychain"));
        keychainContext = new QObject;
        keychainContext->moveToThread(keychainThread);
        keychainThread->start();
        if (QCoreApplication::instance())
            qAddPostRoutine(stopKeychainThread);
    }
    return keychainContext;
}

// One keyring call: what the caller asks, then what the keyring answered. Every field is read and
// written under `mutex`, on the caller's thread and on the keychain thread, so the hand-off is
// ordered by a lock of our own rather than only by Qt's event queue, whose ordering a thread
// sanitizer (Qt not being built for it) cannot see.
struct PendingJob
{
    std::mutex mutex;
    std::condition_variable answered;
    QString service;
    QString key;
    QString value;
    KeychainCredentialStore::Operation operation = KeychainCredentialStore::Operation::Read;
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString password;
};

// The calls asked for and not yet started on the keychain thread; guarded by keychainThreadMutex.
std::deque<std::shared_ptr<PendingJob>> keychainQueue;

void startKeychainJob(const std::shared_ptr<PendingJob> &pending)
{
    QKeychain::Job *job = nullptr;
    const std::lock_guard lock(pending->mutex);
    switch (pending->operation) {
    case KeychainCredentialStore::Operation::Read:
        job = new QKeychain::ReadPasswordJob(pending->service);
        break;
    case KeychainCredentialStore::Operation::Write: {
        auto *write = new QKeychain::WritePasswordJob(pending->service);
        write->setTextData(pending->value);
        job = write;
        break;
    }
    case KeychainCredentialStore::Operation::Delete:
        job = new QKeychain::DeletePasswordJob(pending->service);
        break;
    }
    job->setKey(pending->key);
    // Never the plain-text fallback file: a password the keyring cannot keep stays in memory.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [pending](QKeychain::Job *finishedJob) {
        {
            const std::lock_guard answerLock(pending->mutex);
            pending->error = finishedJob->error();
            if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finishedJob))
                pending->password = read->textData();
            pending->finished = true;
        }
        pending->answered.notify_all();
    });
    job->start();
}

// On the keychain thread: starts every call queued so far.
void startQueuedKeychainJobs()
{
    for (;;) {
        std::shared_ptr<PendingJob> pending;
        {
            const std::lock_guard lock(keychainThreadMutex);
            if (keychainQueue.empty())
                return;
            pending = std::move(keychainQueue.front());
            keychainQueue.pop_front();
        }
        startKeychainJob(pending);
    }
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(const QString &service, std::chrono::milliseconds timeout)
    : m_service(service)
    , m_timeout(timeout)
{}

std::optional<QString> KeychainCredentialStore::readPassword(const QString &key)
{
    const std::optional<Answer> answer = run(Operation::Read, key, QString());
    if (!answer || !answer->done)
        return std::nullopt;
    return answer->password;
}

bool KeychainCredentialStore::writePassword(const QString &key, const QString &value)
{
    const std::optional<Answer> answer = run(Operation::Write, key, value);
    return answer && answer->done;
}

bool KeychainCredentialStore::deletePassword(const QString &key)
{
    const std::optional<Answer> answer = run(Operation::Delete, key, QString());
    return answer && (answer->done || answer->noEntry);
}

bool KeychainCredentialStore::isAvailable()
{
    const std::optional<Answer> answer
        = run(Operation::Read, QStringLiteral("availability-probe"), QString());
    return answer && (answer->done || answer->noEntry);
}

std::optional<KeychainCredentialStore::Answer>
KeychainCredentialStore::run(Operation operation, const QString &key, const QString &value)
{
    if (!m_answering)
        return std::nullopt;

    auto pending = std::make_shared<PendingJob>();
    pending->service = m_service;
    pending->key = key;
    pending->value = value;
    pending->operation = operation;
    QObject *context = keychainJobContext();
    {
        const std::lock_guard lock(keychainThreadMutex);
        keychainQueue.push_back(pending);
    }
    // The call carries nothing: the job goes through the queue above.
    QMetaObject::invokeMethod(
        context, [] { startQueuedKeychainJobs(); }, Qt::QueuedConnection);

    std::unique_lock lock(pending->mutex);
    if (!pending->answered.wait_for(lock, m_timeout, [&pending] { return pending->finished; })) {
        m_answering = false;
        return std::nullopt;
    }
    Answer answer;
    answer.done = pending->error == QKeychain::NoError;
    answer.noEntry = pending->error == QKeychain::EntryNotFound;
    answer.password = pending->password;
    return answer;
}

} // namespace orvella
