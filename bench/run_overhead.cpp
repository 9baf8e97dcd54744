// Measures what "Run" costs beyond the command it runs: one Run of the launcher (status line,
// the command through the seam's command call, status line) against the C library's system
// given the same command line, in one process, rounds interleaved and their order alternated.
// Prints the medians and their ratio, with the quartiles of the per-round ratios.
//
//   run_overhead [ROUNDS]    (in a scratch folder: it writes paper.tex there)
//
// The translator is a stand-in `pux` from the bench's own tools folder, put first on PATH.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform.h"
#ifndef _WIN32
#include "qt/win32_for_tests.h"
#endif
#include "pux-gui.h"

static double milliseconds_of(void (*step)(HWND), HWND dlg)
{
    auto start = std::chrono::steady_clock::now();
    step(dlg);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

static char command[256];

static void one_run(HWND dlg)
{
    pux_runpux(dlg);
}

static void bare_system(HWND)
{
    fflush(stdout);
    system(command);
}

static double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[(size_t)(q * (double)(values.size() - 1) + 0.5)];
}

int main(int argc, char **argv)
{
    int rounds = argc > 1 ? atoi(argv[1]) : 30;
    std::string path = PUX_BENCH_TOOLS_DIR;
#ifdef _WIN32
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
    path += ";";
#else
    path += ":";
#endif
    const char *old_path = getenv("PATH");
    path += old_path ? old_path : "";
#ifdef _WIN32
    SetEnvironmentVariableA("PATH", path.c_str());
    _putenv_s("PATH", path.c_str());
#else
    setenv("PATH", path.c_str(), 1);
#endif

    FILE *tex = fopen("paper.tex", "wb");
    if (!tex) {
        fprintf(stderr, "run_overhead: cannot write paper.tex here\n");
        return 1;
    }
    fputs("\\documentclass{article}\n\\begin{document}\nx\n\\end{document}\n", tex);
    fclose(tex);

    HWND dlg =
        CreateDialogParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0, PuxDlgProc, 0);
    if (!dlg) {
        fprintf(stderr, "run_overhead: no dialog\n");
        return 1;
    }
    SetDlgItemTextA(dlg, IDC_FILE, "paper.tex");
    pux_getbuts(dlg);
    strcpy(command, pux_command);

    std::vector<double> runs, bare, ratios;
    for (int warm = 0; warm < 3; ++warm) {
        one_run(dlg);
        bare_system(dlg);
    }
    for (int round = 0; round < rounds; ++round) {
        double r, b;
        if (round % 2) {
            b = milliseconds_of(bare_system, dlg);
            r = milliseconds_of(one_run, dlg);
        } else {
            r = milliseconds_of(one_run, dlg);
            b = milliseconds_of(bare_system, dlg);
        }
        runs.push_back(r);
        bare.push_back(b);
        ratios.push_back(r / b);
    }
    char status[64] = "";
    GetDlgItemTextA(dlg, IDC_STATUS, status, sizeof status);
    printf("command: %s\nlast status: %s\n", command, status);
    printf("rounds=%d run_ms=%.2f system_ms=%.2f ratio=%.3f ratio_q1=%.3f ratio_q3=%.3f\n", rounds,
           quantile(runs, 0.5), quantile(bare, 0.5), quantile(runs, 0.5) / quantile(bare, 0.5),
           quantile(ratios, 0.25), quantile(ratios, 0.75));
    DestroyWindow(dlg);
    return 0;
}
