#pragma once

#include "base/BackgroundWorker.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orvella {

// One blocking call run on a background task of its own, its result handed to the GUI thread
// while the context object lives: the way a window sends a request without blocking its events.
//
// start may be called from the GUI thread only (the context is watched there); work runs on the
// task's thread and must touch no widget; done runs on the GUI thread, and not at all when the
// context has gone or the work threw.
class BackgroundCall
{
public:
    BackgroundCall() = delete;

    template<typename Result>
    static void start(QObject *context, std::function<Result()> work, std::function<void(Result)> done)
    {
        std::make_shared<Task<Result>>(context, std::move(work), std::move(done))->start();
    }

private:
    template<typename Result> class Task final : public BackgroundWorker
    {
    public:
        Task(QObject *context, std::function<Result()> work, std::function<void(Result)> done)
            : m_context(context)
            , m_work(std::move(work))
            , m_done(std::move(done))
        {}

    protected:
        QVariant construct() override
        {
            m_result.emplace(m_work());
            return {};
        }

        void finished() override
        {
            if (m_context && m_result)
                m_done(std::move(*m_result));
        }

    private:
        QPointer<QObject> m_context;
        std::function<Result()> m_work;
        std::function<void(Result)> m_done;
        std::optional<Result> m_result;
    };
};

} // namespace orvella
