/*
 * Keeps GET and POST routes in separate lists and answers a lookup with the first route in the
 * method's list whose regex matches the request path. The capture groups are written into the
 * request for the handler to read.
 */
#include "server/router.h"

namespace service {

void Router::get(const std::string& pattern, Handler handler) {
    getRoutes_.push_back(Route{std::regex(pattern), std::move(handler), {}});
}

void Router::post(const std::string& pattern, Handler handler, BodyGate gate) {
    postRoutes_.push_back(Route{std::regex(pattern), std::move(handler), std::move(gate)});
}

const Route* Router::find(Request& request) const {
    const std::vector<Route>* routes = nullptr;
    // HEAD shares the GET list. Any other method gets null, the same answer as an unmatched path.
    if (request.method == "GET" || request.method == "HEAD") {
        routes = &getRoutes_;
    } else if (request.method == "POST") {
        routes = &postRoutes_;
    } else {
        return nullptr;
    }
    for (const auto& route : *routes) {
        // regex_match must cover the whole path, so "/([^/]+)" takes only one-segment paths.
        if (std::regex_match(request.path, request.matches, route.pattern)) {
            return &route;
        }
    }
    return nullptr;
}

} // namespace service
