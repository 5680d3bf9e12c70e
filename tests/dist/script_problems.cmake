# For the checks run as cmake -P scripts: problem() reports one problem and counts it, so that a
# script reports every problem it finds before it fails (with end_if_problems).
set(problems 0)
macro(problem text)
    message(SEND_ERROR "${text}")
    math(EXPR problems "${problems} + 1")
endmacro()

# Fails the script when problems were reported; `what` names what was checked.
macro(end_if_problems what)
    if(problems GREATER 0)
        message(FATAL_ERROR "${problems} problems in ${what}")
    endif()
endmacro()
