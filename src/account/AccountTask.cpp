/*
 * Runs one closure as the worker's job and a second one after it, joined only by what both
 * captured; the worker's own result stays an empty QVariant.
 */
#include "account/AccountTask.h"

#include <memory>

namespace orvella {

AccountTask::AccountTask(QObject *context, std::function<void()> work, std::function<void()> done)
    : m_context(context)
    , m_work(std::move(work))
    , m_done(std::move(done))
{}

void AccountTask::run(QObject *context, std::function<void()> work, std::function<void()> done)
{
    std::make_shared<AccountTask>(context, std::move(work), std::move(done))->start();
}

QVariant AccountTask::construct()
{
    m_work();
    return QVariant();
}

void AccountTask::finished()
{
    if (m_context)
        m_done();
}

} // namespace orvella
