#pragma once
// While a FailingNothrowNew is alive, every non-throwing `new` of this test program returns null:
// the one allocation failure window creation must survive.
class FailingNothrowNew {
public:
    FailingNothrowNew();
    ~FailingNothrowNew();
    FailingNothrowNew(const FailingNothrowNew&) = delete;
    FailingNothrowNew& operator=(const FailingNothrowNew&) = delete;
};
