// Benchmarks of one composition on the launcher dialog (our layer, Qt's offscreen platform):
// a plain file name, against the floor of the 38 dialog-manager calls every composition makes,
// and a name that has to be resolved, for comparison. Each case also reports how many
// file-name service calls a composition made.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "platform.h"
#include "qt/win32_for_tests.h"
#include "qt/posix/file_names.h"
#include "pux-gui.h"

namespace
{

HWND dialog;

unsigned long file_service_calls()
{
    return winqt_file_calls.full_path + winqt_file_calls.short_path + winqt_file_calls.find_first;
}

// Runs pux_getbuts with the given file field and reports the file-service calls per
// composition, which must be 0 on the quick path.
void compose_with(benchmark::State &state, const char *file)
{
    SetDlgItemTextA(dialog, IDC_FILE, file);
    pux_getbuts(dialog);
    // Both cases name a file called paper.tex, which must stand in the command.
    if (pux_fault != PUX_FAULT_NONE || !strstr(pux_command, "paper.tex")) {
        state.SkipWithError("the composition did not take the file name");
        return;
    }
    const unsigned long before = file_service_calls();
    for (auto _ : state)
        pux_getbuts(dialog);
    state.counters["file_calls"] = benchmark::Counter((double)(file_service_calls() - before),
                                                      benchmark::Counter::kAvgIterations);
}

void BM_ComposePlainName(benchmark::State &state)
{
    compose_with(state, "paper.tex");
}
BENCHMARK(BM_ComposePlainName);

// Exactly the dialog-manager calls of a composition and nothing else: 34 check states, the two
// field texts read and the two texts set.
void BM_DialogCallsAlone(benchmark::State &state)
{
    SetDlgItemTextA(dialog, IDC_FILE, "paper.tex");
    pux_getbuts(dialog);
    char work[256];
    const unsigned long before = file_service_calls();
    for (auto _ : state) {
        for (int id = PUX_FIRST_ROW; id <= IDC_SELECT; ++id)
            benchmark::DoNotOptimize(IsDlgButtonChecked(dialog, id));
        benchmark::DoNotOptimize(GetDlgItemTextA(dialog, IDC_SWITCHES, work, sizeof work));
        benchmark::DoNotOptimize(GetDlgItemTextA(dialog, IDC_FILE, work, sizeof work));
        SetDlgItemTextA(dialog, IDC_COMMAND, pux_command);
        SetDlgItemTextA(dialog, IDC_STATUS, "");
        benchmark::ClobberMemory();
    }
    state.counters["file_calls"] = benchmark::Counter((double)(file_service_calls() - before),
                                                      benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DialogCallsAlone);

void BM_ComposeResolvedName(benchmark::State &state)
{
    compose_with(state, "\"my docs/paper.tex\"");
}
BENCHMARK(BM_ComposeResolvedName);

}  // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);

    // A folder with a blank in its name, for the case that is resolved.
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/pux-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        perror("mkdtemp");
        return 1;
    }
    fs::create_directories(fs::path(pattern) / "my docs");
    std::ofstream(fs::path(pattern) / "my docs" / "paper.tex") << "x";
    std::ofstream(fs::path(pattern) / "paper.tex") << "x";
    fs::current_path(pattern);

    dialog =
        CreateDialogParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0, PuxDlgProc, 0);
    if (!dialog) {
        fprintf(stderr, "the launcher dialog could not be created\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyWindow(dialog);
    fs::current_path("/");
    fs::remove_all(pattern);
    return 0;
}
