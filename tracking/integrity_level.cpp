/*
 * Closes three caret routes when both levels are known and theirs is strictly higher; equal levels
 * close nothing.
 */
#include "tracking/integrity_level.h"

CaretRoutes RoutesAcross(std::optional<IntegrityLevel> theirs, std::optional<IntegrityLevel> ours) {
    CaretRoutes routes;
    if (theirs && ours && *theirs > *ours) {
        routes.caretObject = false;
        routes.consoleAttach = false;
        routes.uiAutomation = false;
    }
    return routes;
}
