// A stand-in for the translator `pux` or the splitter `zozozuze`, for tests only. It appends
// what it was given (arguments, working directory and, for the splitter, its standard input)
// to the log named by STAND_IN_LOG, and then behaves as STAND_IN_<NAME>_* ask:
//   _STATUS=N   exit with status N (default 0)
//   _SIGNAL=N   end by signal N (Linux) or be terminated with code N (Windows)
//   _NO_INPUT=1 the splitter exits without reading its input
//   _PRINT=N    write N bytes to standard output first
//   _READ=1     read standard input to its end (the translator)
//   _REMOVE_LAST=1  delete the file its last argument names (a file that vanishes mid-run)
//   _INTERRUPT=C or BREAK  send the console's interrupt, as the user's Ctrl+C or Ctrl+Break
//               (SIGINT or SIGQUIT to its process group on Linux) does, to every process that
//               shares it, then wait; a line "note=" in the log tells what became of it
//   _DURING=COMMAND  run COMMAND through the system's interpreter before ending, and wait for
//               it: what a test looks at while the launcher waits for this run (a picture of
//               its window, say)
//   _INTERRUPT_AS_IT_ENDS=1  send the console's Ctrl+C (SIGINT), spare itself, and end at once,
//               so that the others' notice of it may come after it has ended
// Its record also holds "opens=" and the bytes of the file that its last argument names, when
// it can open that file by that argument itself.
//
// On Windows it is an 8-bit program of the system's ANSI code page, as console translators are:
// without a manifest, with main's 8-bit arguments, which the system spells in that code page.
// It logs them in UTF-8, so the record shows what such a program received ('?' for a character
// that the code page cannot spell), and opens its last argument by those very bytes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifndef STAND_IN_NAME
#define STAND_IN_NAME "stand-in"
#endif

static const char *setting(const char *what)
{
    std::string key = "STAND_IN_";
    for (const char *p = STAND_IN_NAME; *p; ++p)
        key += (char)(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
    key += '_';
    key += what;
    return getenv(key.c_str());
}

// Arguments are written with backslash escapes so that one line holds one argument.
static void put_escaped(FILE *log, const char *text)
{
    for (const unsigned char *p = (const unsigned char *)text; *p; ++p) {
        if (*p == '\\')
            fputs("\\\\", log);
        else if (*p < 0x20 || *p == 0x7f)
            fprintf(log, "\\x%02x", *p);
        else
            fputc(*p, log);
    }
    fputc('\n', log);
}

static void note(const char *log_name, const char *text)
{
    FILE *log = fopen(log_name, "ab");
    if (log) {
        fprintf(log, "note=%s\n", text);
        fclose(log);
    }
}

#ifdef _WIN32
static std::string utf8(const wchar_t *text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, 0, 0, 0, 0);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, 0, 0);
    return out;
}

static std::wstring wide(const char *text, UINT code_page)
{
    int n = MultiByteToWideChar(code_page, 0, text, -1, 0, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(code_page, 0, text, -1, &out[0], n);
    return out;
}

static std::string current_dir()
{
    wchar_t cwd[4096];
    return _wgetcwd(cwd, 4096) ? utf8(cwd) : "?";
}

static BOOL WINAPI spare_this_process(DWORD)
{
    return TRUE;
}

static bool regular_file(const char *name)
{
    DWORD attributes = GetFileAttributesA(name);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The arguments as the log records them: in UTF-8, from the code page that they came in.
static std::vector<std::string> program_arguments(int argc, char **argv)
{
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(utf8(wide(argv[i], CP_ACP).c_str()));
    return args;
}
#else
static bool regular_file(const char *name)
{
    struct stat st;
    return stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

static std::string current_dir()
{
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? cwd : "?";
}

static std::vector<std::string> program_arguments(int argc, char **argv)
{
    return std::vector<std::string>(argv, argv + argc);
}
#endif

// Whether this run reads its standard input: the splitter does unless told not to, the
// translator only when told to.
static bool reads_input()
{
    const char *no_input = setting("NO_INPUT");
    const char *read_all = setting("READ");
    return STAND_IN_READS_INPUT ? !(no_input && *no_input == '1') : (read_all && *read_all == '1');
}

// Standard input to its end, byte for byte.
static std::string read_input()
{
    std::string input;
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, stdin)) > 0)
        input.append(chunk, n);
    return input;
}

// The bytes of file `name` in hexadecimal, as a test compares them with the file it gave; false
// when the file does not open by that name.
static bool file_in_hex(const char *name, std::string &hex)
{
    FILE *file = fopen(name, "rb");
    if (!file)
        return false;
    static const char digits[] = "0123456789abcdef";
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) {
        for (size_t i = 0; i < n; ++i) {
            hex += digits[(unsigned char)chunk[i] >> 4];
            hex += digits[(unsigned char)chunk[i] & 15];
        }
    }
    fclose(file);
    return true;
}

// Appends this run's record to the log: its working folder, its arguments, the file that its
// last argument (`last`, the bytes as given) opens, and the input it read.
static void write_record(const char *log_name, const std::vector<std::string> &args,
                         const char *last, const std::string *input)
{
    FILE *log = fopen(log_name, "ab");
    if (!log)
        return;
    fprintf(log, "== %s\n", STAND_IN_NAME);
    fputs("cwd=", log);
    put_escaped(log, current_dir().c_str());
    for (size_t i = 1; i < args.size(); ++i) {
        fputs("arg=", log);
        put_escaped(log, args[i].c_str());
    }
    std::string hex;
    if (last && regular_file(last) && file_in_hex(last, hex))
        fprintf(log, "opens=%s\n", hex.c_str());
    if (input) {
        fputs("stdin=", log);
        for (size_t i = 0; i < input->size(); ++i)
            fprintf(log, "%02x", (unsigned char)(*input)[i]);
        fputc('\n', log);
    }
    fputs("end\n", log);
    fclose(log);
}

// _DURING: the command that a test runs while the launcher waits for this run.
static void run_during(const char *log_name)
{
    const char *during = setting("DURING");
    if (!during || !*during)
        return;
    fflush(stdout);
    if (system(during) != 0 && log_name)
        note(log_name, (std::string("the command while it ran failed: ") + during).c_str());
}

// _PRINT: that many bytes of output, in lines of 64.
static void print_output()
{
    const char *print = setting("PRINT");
    if (!print)
        return;
    long n = atol(print);
    for (long i = 0; i < n; ++i)
        putchar(i % 64 == 63 ? '\n' : 'x');
    fflush(stdout);
}

// _INTERRUPT: the console's interrupt to every process that shares it, then a wait for it to
// end this one; what became of it goes to the log. False when it could not be sent.
static bool send_interrupt(const char *log_name)
{
    const char *interrupt = setting("INTERRUPT");
    if (!interrupt || !log_name)
        return true;
    bool c = strcmp(interrupt, "C") == 0;
    bool sent;
    unsigned long error = 0;
#ifdef _WIN32
    sent = GenerateConsoleCtrlEvent(c ? CTRL_C_EVENT : CTRL_BREAK_EVENT, 0) != 0;
    if (!sent)
        error = GetLastError();
#else
    sent = kill(0, c ? SIGINT : SIGQUIT) == 0;
    if (!sent)
        error = (unsigned long)errno;
#endif
    if (!sent) {
        note(log_name, ("could not send the interrupt: error " + std::to_string(error)).c_str());
        return false;
    }
    // The interrupt ends this process unless it is lost; long enough for it to arrive.
#ifdef _WIN32
    Sleep(5000);
#else
    sleep(5);
#endif
    note(log_name, "outlived the interrupt");
    return true;
}

// _INTERRUPT_AS_IT_ENDS: Ctrl+C (SIGINT) to the others, this process spared.
static void interrupt_as_it_ends()
{
    const char *as_it_ends = setting("INTERRUPT_AS_IT_ENDS");
    if (!as_it_ends || *as_it_ends != '1')
        return;
#ifdef _WIN32
    SetConsoleCtrlHandler(spare_this_process, TRUE);
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
#else
    signal(SIGINT, SIG_IGN);
    kill(0, SIGINT);
#endif
}

// _SIGNAL: the end by a signal (Linux) or by termination with that code (Windows); returns
// only when none is asked for.
static void end_by_signal()
{
    const char *sig = setting("SIGNAL");
    if (!sig)
        return;
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), (UINT)atoi(sig));
#else
    signal(atoi(sig), SIG_DFL);
    raise(atoi(sig));
#endif
}

int main(int argc, char **argv)
{
    const std::vector<std::string> args = program_arguments(argc, argv);
    const bool reads = reads_input();
    const std::string input = reads ? read_input() : std::string();

    const char *log_name = getenv("STAND_IN_LOG");
    if (log_name)
        write_record(log_name, args, argc > 1 ? argv[argc - 1] : nullptr, reads ? &input : nullptr);

    run_during(log_name);
    const char *remove_last = setting("REMOVE_LAST");
    if (remove_last && *remove_last == '1' && argc > 1)
        remove(argv[argc - 1]);
    print_output();
    if (!send_interrupt(log_name))
        return 0;
    interrupt_as_it_ends();
    end_by_signal();
    const char *status = setting("STATUS");
    return status ? atoi(status) : 0;
}
