// Programs a test starts run in a job object that kills them when it closes: a failing
// assertion can never leave a shell or an editor running to hold the single-instance
// mutex, the hot key or a temporary folder for the tests after it. A program's own
// children (a fresh copy, a launched program) land in the same job.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class ProcessJob {
public:
    ProcessJob() : job_(CreateJobObjectW(nullptr, nullptr)) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (job_) SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    }
    ~ProcessJob() {
        EndAll();
        if (job_) CloseHandle(job_);
    }
    ProcessJob(const ProcessJob&) = delete;
    ProcessJob& operator=(const ProcessJob&) = delete;

    // CreateProcessW inside the job: created suspended and assigned before its first
    // instruction, so nothing it starts escapes. The thread runs unless the caller asked
    // for CREATE_SUSPENDED.
    BOOL Start(const wchar_t* application, std::wstring& commandLine, DWORD flags, const wchar_t* folder,
               STARTUPINFOW& startup, PROCESS_INFORMATION& info) const {
        if (!job_) return FALSE;
        if (!CreateProcessW(application, commandLine.data(), nullptr, nullptr, FALSE, flags | CREATE_SUSPENDED,
                            nullptr, folder, &startup, &info))
            return FALSE;
        if (!AssignProcessToJobObject(job_, info.hProcess)) {
            TerminateProcess(info.hProcess, 1);
            WaitForSingleObject(info.hProcess, kEndMs);
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
            info = {};
            return FALSE;
        }
        if (!(flags & CREATE_SUSPENDED)) ResumeThread(info.hThread);
        return TRUE;
    }

    // The processes of the job that have not ended.
    std::vector<DWORD> ProcessIds() const {
        struct {
            JOBOBJECT_BASIC_PROCESS_ID_LIST list;
            ULONG_PTR more[63];
        } ids{};
        ids.list.NumberOfAssignedProcesses = 64;
        std::vector<DWORD> result;
        if (job_ && QueryInformationJobObject(job_, JobObjectBasicProcessIdList, &ids, sizeof(ids), nullptr)) {
            for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList; ++i)
                result.push_back(static_cast<DWORD>(ids.list.ProcessIdList[i]));
        }
        return result;
    }

    // Processes ever started in the job, ended or not.
    DWORD TotalProcesses() const {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        if (!job_ || !QueryInformationJobObject(job_, JobObjectBasicAccountingInformation, &accounting,
                                                sizeof(accounting), nullptr))
            return 0;
        return accounting.TotalProcesses;
    }

    // Ends every process of the job and waits until they have gone (hang guard only).
    void EndAll() const {
        if (!job_) return;
        std::vector<HANDLE> processes;
        for (DWORD id : ProcessIds()) {
            if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id)) processes.push_back(process);
        }
        TerminateJobObject(job_, 1);
        if (!processes.empty())
            WaitForMultipleObjects(static_cast<DWORD>(processes.size()), processes.data(), TRUE, kEndMs);
        for (HANDLE process : processes) CloseHandle(process);
    }

private:
    static constexpr DWORD kEndMs = 10000;
    HANDLE job_;
};

namespace detail {

inline std::unique_ptr<ProcessJob>& RunningTestJob() {
    static std::unique_ptr<ProcessJob> job;
    return job;
}

// Closes the running test's job when the test ends, however it ends.
class EndTestJob : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { RunningTestJob().reset(); }
};

inline const bool kEndTestJobListening =
    (::testing::UnitTest::GetInstance()->listeners().Append(new EndTestJob), true);

}  // namespace detail

// The job of the running test: every process in it ends when the test does.
inline ProcessJob& TestJob() {
    auto& job = detail::RunningTestJob();
    if (!job) job = std::make_unique<ProcessJob>();
    return *job;
}

}  // namespace testing_support
