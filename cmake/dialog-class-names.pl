#!/usr/bin/perl
# Puts the class names of the dialog templates in a compiled resource file (.res) back to the
# spelling "Static". windres writes every class name given as a string in capitals, and the
# launcher's templates name the no-wrap labels' class "Static". Only the class field of each
# control of each DIALOG or DIALOGEX resource is touched; control texts, captions, font names
# and every other resource stay byte for byte as windres wrote them.
#
# Usage: dialog-class-names.pl FILE.res   (rewritten in place)
use strict;
use warnings;

my $file = shift or die "usage: $0 FILE.res\n";
open(my $in, '<:raw', $file) or die "$file: $!\n";
my $res = do { local $/; <$in> };
close $in;

my $upper = "S\0T\0A\0T\0I\0C\0\0\0";
my $mixed = "S\0t\0a\0t\0i\0c\0\0\0";

sub word_at { return unpack('v', substr($res, $_[0], 2)); }

# Steps over a NUL-terminated UTF-16 text.
sub skip_text {
    my ($at, $end) = @_;
    while ($at + 2 <= $end) {
        my $w = word_at($at);
        $at += 2;
        return $at if $w == 0;
    }
    die "$file: a text runs past the end of its resource\n";
}

# Steps over a field that is 0xFFFF and an ordinal, or a text.
sub skip_ordinal_or_text {
    my ($at, $end) = @_;
    return $at + 4 if word_at($at) == 0xFFFF;
    return skip_text($at, $end);
}

# Rewrites the class fields of one dialog template that lies from $at to $end.
sub fix_dialog {
    my ($at, $end) = @_;
    my $extended = unpack('V', substr($res, $at, 4)) == 0xFFFF0001;
    my ($style, $count);
    if ($extended) {
        $style = unpack('V', substr($res, $at + 12, 4));
        $count = word_at($at + 16);
        $at += 26;
    } else {
        $style = unpack('V', substr($res, $at, 4));
        $count = word_at($at + 8);
        $at += 18;
    }
    $at = skip_ordinal_or_text($at, $end);  # menu
    $at = skip_ordinal_or_text($at, $end);  # the dialog's own class: not a control's
    $at = skip_text($at, $end);             # caption
    if ($style & 0x40) {                    # DS_SETFONT: point size (and weight, italic, charset)
        $at += $extended ? 6 : 2;
        $at = skip_text($at, $end);
    }
    for (1 .. $count) {
        $at = ($at + 3) & ~3;
        $at += $extended ? 24 : 18;         # styles, position, size and ID
        die "$file: a dialog template ends inside a control\n" if $at > $end;
        if (substr($res, $at, length $upper) eq $upper) {
            substr($res, $at, length $mixed) = $mixed;
        }
        $at = skip_ordinal_or_text($at, $end);  # class
        $at = skip_ordinal_or_text($at, $end);  # text
        $at += 2 + word_at($at);                # creation data
    }
}

# Each resource: data size, header size, type, name and the rest of the header, then the data,
# padded to a multiple of four bytes.
my $at = 0;
while ($at + 8 <= length $res) {
    my ($data_size, $header_size) = unpack('VV', substr($res, $at, 8));
    die "$file: a resource header is cut short\n" if $header_size < 16 || $at + $header_size + $data_size > length $res;
    my $type_at = $at + 8;
    fix_dialog($at + $header_size, $at + $header_size + $data_size)
        if word_at($type_at) == 0xFFFF && word_at($type_at + 2) == 5 && $data_size > 0;  # RT_DIALOG
    $at = ($at + $header_size + $data_size + 3) & ~3;
}

open(my $out, '>:raw', $file) or die "$file: $!\n";
print $out $res;
close $out or die "$file: $!\n";
