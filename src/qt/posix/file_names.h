// Counts of the file-name services' calls, so that tests can see what a composition costs.
#ifndef PUX_QT_POSIX_FILE_NAMES_H
#define PUX_QT_POSIX_FILE_NAMES_H

struct winqt_file_service_calls {
    unsigned long full_path;
    unsigned long short_path;
    unsigned long find_first;
};

extern winqt_file_service_calls winqt_file_calls;

#endif
