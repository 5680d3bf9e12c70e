// Linked into the test programs that switch the screen-reader flag (directly or through the main
// dialog): before the program ends, the announcements of those switches are waited for. Under
// Wine a process that ends while a thread of it is in the middle of a broadcast can hang.
#include <gtest/gtest.h>

#include "tracking/screen_reader.h"

namespace {

class AnnouncementsAtExit : public ::testing::Environment {
public:
    void TearDown() override { WaitForScreenReaderAnnouncements(INFINITE); }
};

const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new AnnouncementsAtExit);

}  // namespace
