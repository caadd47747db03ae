/*
 * Forwards the start-up chain's questions and task counts to three singleton helpers and keeps no
 * state of its own.
 */
#include "game/lobby/session_start_up_answers.h"

#include "game/lobby/session_check_in_helper.h"
#include "game/lobby/session_invite_helper.h"
#include "game/lobby/session_task_progress_helper.h"

namespace pelorim {

// Has to run before the other calls: until then InviteHelper answers "not invited" and
// TaskProgressHelper drops the counts it is given.
void SessionStartUpAnswers::Init() {
    CheckInHelper::Instance()->Init();
    InviteHelper::Instance()->Init();
    TaskProgressHelper::Instance()->Init();
}

bool SessionStartUpAnswers::IsCheckInSettled() {
    return CheckInHelper::Instance()->IsCheckInSettled();
}

bool SessionStartUpAnswers::IsInvited() {
    return InviteHelper::Instance()->IsInvited();
}

void SessionStartUpAnswers::SetTaskMax(const std::string& key, int32_t count) {
    TaskProgressHelper::Instance()->SetMax(key, count);
}

void SessionStartUpAnswers::AddTask(const std::string& key, int32_t count) {
    TaskProgressHelper::Instance()->Add(key, count);
}

}  // namespace pelorim
