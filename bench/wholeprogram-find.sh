# The "find" library of bench/wholeprogram.sh, read by it and by
# bench/startorder.sh: a start-up method that opens the example's data
# file, reads its three records in the order of the amount index and shows
# them in one line, nothing else.
# make_find_library <makeexample> <library> <data file>
make_find_library() {
  "$1" --method "$2" "open data file {$3,fruit}
use main file {fruit}
set #S1 to ''
find first fr_amount
while flag true
set #S1 to concat(#S1,' ',fr_name,'=',fr_amount)
next record
end while
show message {records found:[#S1]}"
}
