#pragma once

#include "base/UserDialogs.h"

#include <iostream>

namespace orvella::bench {

// Answers every message with its first button and counts them, so a run never waits on a person.
class UnattendedUser final : public UserDialogs
{
public:
    Answer showModal(const Message &message) override
    {
        std::cerr << "message: " << message.title.toStdString() << std::endl;
        ++shown;
        Answer answer;
        answer.option = 0;
        return answer;
    }
    void showNonModal(const Message &message) override { showModal(message); }
    int shown = 0;
};

} // namespace orvella::bench
