/*
 * Checks a recording communication manager that runs without a controller. Chains built through
 * the online class become text records with their flag, and download or upload requests become
 * text jobs. Replies and errors reach the window when the test delivers them. Create comes first,
 * with the window that gets the messages. Records are numbered in the order of the WriteComm
 * calls, and that index later selects the chain to answer or fail.
 */
#include "comm/testing/recording_comm_manager.h"
#include "comm/tests/comm_fixture.h"

namespace {

using comm_test::Window;
using kv::comm::testing::RecordingCommManager;

TEST(RecordingFake, RecordsCallsFlagsAndJobs) {
  Window window;
  RecordingCommManager comm;
  ASSERT_EQ(comm.Create(&window), 1);
  EXPECT_EQ(comm.Connect(), 1);
  CVRKOnline* on = comm.GetClassOnline();
  CVRKMakeCommEx* chain = on->ClearProgram(nullptr, &window, QStringLiteral("9"), 1064);
  on->DeletePassword(chain, nullptr, 1064);
  EXPECT_EQ(on->WriteComm(chain, 1), 1);
  // Scripts the result of the next WriteComm; without a script the call above returned 1. A
  // refused chain is still recorded, so two records follow.
  comm.writeCommResults.push_back(0);
  EXPECT_EQ(on->WriteComm(on->GoStartEnd(nullptr, nullptr, 3, 9, 1120), 0), 0);
  ASSERT_EQ(comm.records.size(), 2u);
  EXPECT_EQ(comm.calls(0), (QStringList{QStringLiteral("ClearProgram(\"9\")"), QStringLiteral("DeletePassword()")}));
  EXPECT_EQ(comm.records[0].flag, 1);
  EXPECT_EQ(comm.calls(1), QStringList{QStringLiteral("GoStartEnd(3, 9)")});
  EXPECT_EQ(comm.records[1].flag, 0);
  EXPECT_EQ(comm.chain(1), nullptr);  // refused: deleted, as the library does
  EXPECT_TRUE(window.got.empty());

  comm.jobResult = 1;
  EXPECT_EQ(comm.GetClassDownload()->DoDownload(&window, 0), 1);
  EXPECT_EQ(comm.GetClassUpload()->DoUpload(&window, 1), 1);
  EXPECT_EQ(comm.jobs, (QStringList{QStringLiteral("DoDownload(window, 0)"), QStringLiteral("DoUpload(window, 1)")}));
}

TEST(RecordingFake, DeliversScriptedRepliesAndErrors) {
  Window window;
  RecordingCommManager comm;
  comm.Create(&window);
  CVRKOnline* on = comm.GetClassOnline();
  CVRKMakeCommEx* chain = on->ModeRead(nullptr, &window, 1064);
  on->ModeRun(chain, nullptr, 1064);
  on->WriteComm(chain, 1);
  // The inner lists answer the chain's commands in order, ModeRead and then ModeRun. The data "21"
  // is hexadecimal, which gives the mode 33 checked below.
  comm.deliverReply(0, {{RecordingCommManager::dataFrame(30, QStringLiteral("21"))},
                        {RecordingCommManager::refusalFrame(31, 1)}});
  ASSERT_EQ(window.got.size(), 1u);
  EXPECT_EQ(window.got[0].message, kv::UM_COMM_REPLY);
  EXPECT_EQ(window.got[0].wParam, 30);
  EXPECT_EQ(window.got[0].chain->IsSendedPackitOK(), 1);
  EXPECT_EQ(comm_test::analOf(window.got[0], 0).GetPLCMode(), 33);
  EXPECT_EQ(comm_test::analOf(window.got[0], 1).GetErrorCode(), 1);
  QString sent;
  EXPECT_EQ(window.got[0].chain->GetSendBuffer(1, sent), 1);
  // Delivery hands the chain over to the message, so the record no longer holds it.
  EXPECT_EQ(comm.chain(0), nullptr);

  on->WriteComm(on->ENQ(nullptr, &window, 1084), 1);
  comm.deliverError(1, -1);
  // An idle error belongs to no chain, so its message carries a null one.
  comm.deliverIdleError(-2);
  ASSERT_EQ(window.got.size(), 3u);
  EXPECT_EQ(window.got[1].message, kv::UM_COMM_ERROR);
  EXPECT_EQ(window.got[1].wParam, -1);
  EXPECT_EQ(window.got[1].chain->GetFirstReplyID(), 1084);
  EXPECT_EQ(window.got[2].chain, nullptr);
  EXPECT_EQ(window.got[2].wParam, -2);
  // Modes are set directly.
  comm.SetPLCMode(34);
  comm.SetDebugMode(1);
  EXPECT_EQ(comm.GetPLCMode(), 34);
  EXPECT_EQ(RecordingCommManager::ackFrame(31), QString::fromLatin1(kv::comm::makeAck(31, 0)));
}

}  // namespace
