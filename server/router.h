#pragma once

#include "server/http_message.h"

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace service {

using Handler = std::function<void(const Request&, Response&)>;

// Looks at a request whose head has arrived and whose body has not: true lets the body be
// read; false makes the response the answer, and the body is never read.
using BodyGate = std::function<bool(const Request&, Response&)>;

struct Route {
    std::regex pattern;
    Handler handler;
    BodyGate gate; // may be empty: every body is read
};

// The routes by method, tried in the order they were added; the first whose pattern matches
// the whole decoded path answers. HEAD goes to the GET routes.
class Router {
public:
    void get(const std::string& pattern, Handler handler);
    void post(const std::string& pattern, Handler handler, BodyGate gate = {});

    // The route for the request, with its groups stored in request.matches; null for none.
    const Route* find(Request& request) const;

private:
    std::vector<Route> getRoutes_;
    std::vector<Route> postRoutes_;
};

} // namespace service
