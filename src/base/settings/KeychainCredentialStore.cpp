#include "base/settings/KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QSemaphore>
#include <QThread>

#include <qt6keychain/keychain.h>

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

// What one job reports back; written on the keychain thread before `finished` is released.
struct PendingJob
{
    QSemaphore finished;
    QKeychain::Error error = QKeychain::OtherError;
    QString password;
};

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
    const QString service = m_service;
    QMetaObject::invokeMethod(
        keychainJobContext(),
        [pending, service, key, value, operation] {
            QKeychain::Job *job = nullptr;
            switch (operation) {
            case Operation::Read:
                job = new QKeychain::ReadPasswordJob(service);
                break;
            case Operation::Write: {
                auto *write = new QKeychain::WritePasswordJob(service);
                write->setTextData(value);
                job = write;
                break;
            }
            case Operation::Delete:
                job = new QKeychain::DeletePasswordJob(service);
                break;
            }
            job->setKey(key);
            // Never the plain-text fallback file: a password the keyring cannot keep stays in memory.
            job->setInsecureFallback(false);
            job->setAutoDelete(true);
            QObject::connect(job, &QKeychain::Job::finished, job, [pending](QKeychain::Job *finishedJob) {
                pending->error = finishedJob->error();
                if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finishedJob))
                    pending->password = read->textData();
                pending->finished.release();
            });
            job->start();
        },
        Qt::QueuedConnection);

    if (!pending->finished.tryAcquire(1, static_cast<int>(m_timeout.count()))) {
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
