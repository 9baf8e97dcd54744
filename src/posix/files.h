// Counts of the file-name services' calls, so that tests can see what a composition costs.
#ifndef PUX_POSIX_FILES_H
#define PUX_POSIX_FILES_H

struct posix_file_service_calls {
    unsigned long full_path;
    unsigned long short_path;
    unsigned long find_first;
};

extern posix_file_service_calls posix_file_calls;

#endif
