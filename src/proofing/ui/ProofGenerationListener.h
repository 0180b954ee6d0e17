#pragma once

#include <QString>

namespace orvella {

// What the portfolio designer tool tells its wizard form when a task has ended. The tool calls
// these on the GUI thread only, once per task, after the task's thread has finished its work.
class ProofGenerationListener
{
public:
    virtual ~ProofGenerationListener() = default;

    virtual void layoutGenerated() = 0;
    virtual void printsGenerated() = 0;
    virtual void ordersGenerated() = 0;
    virtual void uploadGenerated() = 0;
    // The message begins with a blank (" Failed to generate prints!").
    virtual void failedGeneration(const QString &message) = 0;
};

} // namespace orvella
