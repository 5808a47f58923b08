// SPDX-License-Identifier: MIT
// The events of the forms controls: handlers connected to an event run when it is raised.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace platform {

// Handlers run in the order they were connected, on the thread that raises the event (the
// GUI thread). A handler connected while the event is being raised first runs the next time.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void connect(Handler handler) { m_handlers.push_back(std::move(handler)); }

    void raise(Args... args) const {
        const std::vector<Handler> handlers = m_handlers;  // handlers may connect more
        for (const Handler &handler : handlers) handler(args...);
    }

private:
    std::vector<Handler> m_handlers;
};

}  // namespace platform
