/*
 * Gives each calling thread its own variables, made on first use.
 */
#include "server/gmvars.h"

threadGMvars& threadGMvars::current() {
  thread_local threadGMvars vars;
  return vars;
}
