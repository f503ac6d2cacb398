// The 102 commands of the level-script byte code. Arithmetic is 32-bit two's
// complement with wrap-round; a division, remainder or random range by zero,
// which the code cannot mean, stops the script with a warning.
#include "sarvo/play/script_commands.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/play/random.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_things.h"
#include "sarvo/play/render_services.h"
#include "sarvo/play/world.h"

// ----------------------------------------------------------------------
// Arithmetic without undefined results
// ----------------------------------------------------------------------

static int32_t Wrap(uint32_t value)
{
    // Sums, differences and products are worked out unsigned, where overflow is defined, and
    // brought back to signed here: 2147483647 + 1 gives 0x80000000, which becomes -2147483648.
    return int32_t(value);
}

// False when the divisor is 0: the caller stops the script.
static bool Divide(int32_t s, int32_t t, int32_t *quotient)
{
    // The quotient is left unwritten when t is 0, so a caller must test the result before using
    // it. INT32_MIN / -1 would be 2147483648, one more than an int32_t holds and undefined in C++,
    // so that pair is answered with the wrapped value INT32_MIN.
    if (t == 0)
        return false;
    *quotient = (s == INT32_MIN && t == -1) ? INT32_MIN : s / t;
    return true;
}

// Works like Divide, with the same false for a zero divisor. A divisor of -1 is answered with 0
// without dividing, because INT32_MIN % -1 is undefined although its remainder is plainly 0.
// Otherwise the sign follows the dividend: -7 and 3 give -1.
static bool Modulus(int32_t s, int32_t t, int32_t *remainder)
{
    if (t == 0)
        return false;
    *remainder = (t == -1) ? 0 : s % t;
    return true;
}

// Hands back the 2 from ACS_StopWithWarning. A command must return this value itself, since the
// script ends through the interpreter loop seeing the 2 and not through the warning.
static int32_t DivisionByZero()
{
    return ACS_StopWithWarning("division by zero");
}

// ----------------------------------------------------------------------
// Flow
// ----------------------------------------------------------------------

static int32_t ACS_OpNop()
{
    return 0;
}

// The 2 makes P_ScriptThinker leave its loop and call EndScript, which also wakes the scripts
// waiting for this one.
static int32_t ACS_OpTerminate()
{
    return 2;
}

// The state alone would not stop the running loop, which looks at the commands' results; the 1
// does that. The thinker then saves the position after this opcode, so a later P_StartACS of the
// same script goes on from there.
static int32_t ACS_OpSuspend()
{
    ACSInfo[acs_script->info_index].state = ASTE_SUSPENDED;
    return 1;
}

static int32_t ACS_OpPushNumber()
{
    ACS_Push(ACS_ReadCodeWord());
    return 0;
}

// Runs the special with the argument block, whose bytes above count keep
// their earlier values.
static int32_t RunSpecial(int32_t special)
{
    P_DoLineSpecial(special, acs_special_args, acs_script->line, acs_script->side, acs_script->activator);
    return 0;
}

// The special's number comes from the code but its arguments from the stack, where the last one
// pushed is on top. Filling from the highest index down restores their order: with count 3 and
// pushes of 10, 20, 30, args[2] gets 30 and args[0] gets 10. An argument keeps its low 8 bits, so
// 300 arrives as 44.
static int32_t LineSpecialFromStack(int32_t count)
{
    const int32_t special = ACS_ReadCodeWord();
    for (int32_t i = count - 1; i >= 0; --i)
        acs_special_args[i] = uint8_t(ACS_Pop());
    return RunSpecial(special);
}

// Here the arguments are code words following the special's number, stored in reading order and
// cut to 8 bits. The code holds a full 32-bit word for an argument, so the position moves on by 4
// * (count + 1) bytes.
static int32_t LineSpecialDirect(int32_t count)
{
    const int32_t special = ACS_ReadCodeWord();
    for (int32_t i = 0; i < count; ++i)
        acs_special_args[i] = uint8_t(ACS_ReadCodeWord());
    return RunSpecial(special);
}

static int32_t ACS_OpLineSpecial1() { return LineSpecialFromStack(1); }
static int32_t ACS_OpLineSpecial2() { return LineSpecialFromStack(2); }
static int32_t ACS_OpLineSpecial3() { return LineSpecialFromStack(3); }
static int32_t ACS_OpLineSpecial4() { return LineSpecialFromStack(4); }
static int32_t ACS_OpLineSpecial5() { return LineSpecialFromStack(5); }
static int32_t ACS_OpLineSpecial1Direct() { return LineSpecialDirect(1); }
static int32_t ACS_OpLineSpecial2Direct() { return LineSpecialDirect(2); }
static int32_t ACS_OpLineSpecial3Direct() { return LineSpecialDirect(3); }
static int32_t ACS_OpLineSpecial4Direct() { return LineSpecialDirect(4); }
static int32_t ACS_OpLineSpecial5Direct() { return LineSpecialDirect(5); }

// ----------------------------------------------------------------------
// Arithmetic and comparison on the stack: t popped first, s second
// ----------------------------------------------------------------------

static int32_t ACS_OpAdd()
{
    // The right operand was pushed last and so comes off first. Addition would not notice a swap,
    // but subtraction, division and the ordered comparisons below depend on this order.
    const int32_t t = ACS_Pop();
    const int32_t s = ACS_Pop();
    ACS_Push(Wrap(uint32_t(s) + uint32_t(t)));
    return 0;
}

static int32_t ACS_OpSubtract()
{
    const int32_t t = ACS_Pop();
    const int32_t s = ACS_Pop();
    // Pushing 10 and then 3 gives s = 10 and t = 3, so 7 is pushed.
    ACS_Push(Wrap(uint32_t(s) - uint32_t(t)));
    return 0;
}

static int32_t ACS_OpMultiply()
{
    const int32_t t = ACS_Pop();
    const int32_t s = ACS_Pop();
    ACS_Push(Wrap(uint32_t(s) * uint32_t(t)));
    return 0;
}

static int32_t ACS_OpDivide()
{
    const int32_t t = ACS_Pop();
    const int32_t s = ACS_Pop();
    int32_t result;
    // Both operands are already popped when the divisor proves to be 0 and no result is pushed;
    // that does no harm because the returned 2 ends the script and its stack with it.
    if (!Divide(s, t, &result))
        return DivisionByZero();
    ACS_Push(result);
    return 0;
}

static int32_t ACS_OpModulus()
{
    const int32_t t = ACS_Pop();
    const int32_t s = ACS_Pop();
    int32_t result;
    if (!Modulus(s, t, &result))
        return DivisionByZero();
    ACS_Push(result);
    return 0;
}

// Selects the operation in Binary. Beside the comparisons it covers the logical, bitwise and shift
// commands, which share the same two pops and one push.
enum Comparison
{
    EQUAL,
    NOT_EQUAL,
    LESS,
    GREATER,
    LESS_OR_EQUAL,
    GREATER_OR_EQUAL,
    AND_LOGICAL,
    OR_LOGICAL,
    AND_BITWISE,
    OR_BITWISE,
    EOR_BITWISE,
    SHIFT_LEFT,
    SHIFT_RIGHT,
};

// Comparisons and logical operations push 1 or 0, which the conditional jumps test against 0.
// Pushing 3 and then 5 makes s = 3 and t = 5, so LESS pushes 1 and GREATER pushes 0. Both operands
// are popped before the switch, so the logical forms do not skip evaluating the second one.
static int32_t Binary(Comparison op)
{
    const int32_t t = ACS_Pop();
    const int32_t s = ACS_Pop();
    int32_t v = 0;
    switch (op)
    {
    case EQUAL: v = s == t; break;
    case NOT_EQUAL: v = s != t; break;
    case LESS: v = s < t; break;
    case GREATER: v = s > t; break;
    case LESS_OR_EQUAL: v = s <= t; break;
    case GREATER_OR_EQUAL: v = s >= t; break;
    case AND_LOGICAL: v = s != 0 && t != 0; break;
    case OR_LOGICAL: v = s != 0 || t != 0; break;
    case AND_BITWISE: v = s & t; break;
    case OR_BITWISE: v = s | t; break;
    case EOR_BITWISE: v = s ^ t; break;
    // The count is cut to 0..31 because shifting a 32-bit value by 32 or more is undefined: a
    // count of 33 shifts by 1. Shifting as unsigned lets bits go through the sign position.
    case SHIFT_LEFT: v = Wrap(uint32_t(s) << (t & 31)); break;
    // The value stays signed here, so the sign bit is copied in from the left: -8 shifted by 1
    // gives -4.
    case SHIFT_RIGHT: v = s >> (t & 31); break;
    }
    ACS_Push(v);
    return 0;
}

static int32_t ACS_OpEqual() { return Binary(EQUAL); }
static int32_t ACS_OpNotEqual() { return Binary(NOT_EQUAL); }
static int32_t ACS_OpLess() { return Binary(LESS); }
static int32_t ACS_OpGreater() { return Binary(GREATER); }
static int32_t ACS_OpLessOrEqual() { return Binary(LESS_OR_EQUAL); }
static int32_t ACS_OpGreaterOrEqual() { return Binary(GREATER_OR_EQUAL); }
static int32_t ACS_OpAndLogical() { return Binary(AND_LOGICAL); }
static int32_t ACS_OpOrLogical() { return Binary(OR_LOGICAL); }
static int32_t ACS_OpAndBitwise() { return Binary(AND_BITWISE); }
static int32_t ACS_OpOrBitwise() { return Binary(OR_BITWISE); }
static int32_t ACS_OpEorBitwise() { return Binary(EOR_BITWISE); }
static int32_t ACS_OpShiftLeft() { return Binary(SHIFT_LEFT); }
static int32_t ACS_OpShiftRight() { return Binary(SHIFT_RIGHT); }

static int32_t ACS_OpNegateLogical()
{
    ACS_Push(ACS_Pop() == 0);
    return 0;
}

// Subtracting from an unsigned 0 avoids the signed overflow of negating INT32_MIN, which comes
// back as itself.
static int32_t ACS_OpUnaryMinus()
{
    ACS_Push(Wrap(0u - uint32_t(ACS_Pop())));
    return 0;
}

// ----------------------------------------------------------------------
// Variables
// ----------------------------------------------------------------------

enum VarKind
{
    SCRIPT_VAR,
    MAP_VAR,
    WORLD_VAR,
};

// Reads the index operand from the code and returns the variable's address, so reading and
// changing share one lookup. The index readers refuse an index outside the array before the
// address is formed. WORLD_VAR leaves the switch for the final return, which gives the function a
// result on every path.
static int32_t *ReadVariable(VarKind kind)
{
    switch (kind)
    {
    case SCRIPT_VAR: return &acs_script->vars[ACS_ReadScriptVarIndex()];
    case MAP_VAR: return &MapVars[ACS_ReadMapVarIndex()];
    case WORLD_VAR: break;
    }
    return &WorldVars[ACS_ReadWorldVarIndex()];
}

enum VarOp
{
    ASSIGN,
    ADD,
    SUBTRACT,
    MULTIPLY,
    DIVIDE,
    MODULUS,
};

// An assignment pops its value before it reads the index, the others after:
// which check fails first on broken code follows that order.
static int32_t ChangeVariable(VarKind kind, VarOp op)
{
    int32_t v = 0;
    // The two pops on either side of ReadVariable exclude each other, so exactly one value leaves
    // the stack whatever the operation.
    if (op == ASSIGN)
        v = ACS_Pop();
    int32_t *variable = ReadVariable(kind);
    if (op != ASSIGN)
        v = ACS_Pop();
    switch (op)
    {
    case ASSIGN: *variable = v; break;
    case ADD: *variable = Wrap(uint32_t(*variable) + uint32_t(v)); break;
    case SUBTRACT: *variable = Wrap(uint32_t(*variable) - uint32_t(v)); break;
    case MULTIPLY: *variable = Wrap(uint32_t(*variable) * uint32_t(v)); break;
    case DIVIDE:
        // The variable is passed by value as the dividend and by address for the quotient, so it
        // can be overwritten in place. With a zero divisor nothing is written, and a map or world
        // variable keeps its value after the script has stopped.
        if (!Divide(*variable, v, variable))
            return DivisionByZero();
        break;
    case MODULUS:
        if (!Modulus(*variable, v, variable))
            return DivisionByZero();
        break;
    }
    return 0;
}

static int32_t PushVariable(VarKind kind)
{
    ACS_Push(*ReadVariable(kind));
    return 0;
}

// Adds step modulo 2^32, which lets one routine count both ways: the decrement commands pass
// 0xFFFFFFFF, and 5 + 0xFFFFFFFF wraps to 4. No value is popped.
static int32_t StepVariable(VarKind kind, uint32_t step)
{
    int32_t *variable = ReadVariable(kind);
    *variable = Wrap(uint32_t(*variable) + step);
    return 0;
}

static int32_t ACS_OpAssignScriptVar() { return ChangeVariable(SCRIPT_VAR, ASSIGN); }
static int32_t ACS_OpAssignMapVar() { return ChangeVariable(MAP_VAR, ASSIGN); }
static int32_t ACS_OpAssignWorldVar() { return ChangeVariable(WORLD_VAR, ASSIGN); }
static int32_t ACS_OpPushScriptVar() { return PushVariable(SCRIPT_VAR); }
static int32_t ACS_OpPushMapVar() { return PushVariable(MAP_VAR); }
static int32_t ACS_OpPushWorldVar() { return PushVariable(WORLD_VAR); }
static int32_t ACS_OpAddScriptVar() { return ChangeVariable(SCRIPT_VAR, ADD); }
static int32_t ACS_OpAddMapVar() { return ChangeVariable(MAP_VAR, ADD); }
static int32_t ACS_OpAddWorldVar() { return ChangeVariable(WORLD_VAR, ADD); }
static int32_t ACS_OpSubScriptVar() { return ChangeVariable(SCRIPT_VAR, SUBTRACT); }
static int32_t ACS_OpSubMapVar() { return ChangeVariable(MAP_VAR, SUBTRACT); }
static int32_t ACS_OpSubWorldVar() { return ChangeVariable(WORLD_VAR, SUBTRACT); }
static int32_t ACS_OpMulScriptVar() { return ChangeVariable(SCRIPT_VAR, MULTIPLY); }
static int32_t ACS_OpMulMapVar() { return ChangeVariable(MAP_VAR, MULTIPLY); }
static int32_t ACS_OpMulWorldVar() { return ChangeVariable(WORLD_VAR, MULTIPLY); }
static int32_t ACS_OpDivScriptVar() { return ChangeVariable(SCRIPT_VAR, DIVIDE); }
static int32_t ACS_OpDivMapVar() { return ChangeVariable(MAP_VAR, DIVIDE); }
static int32_t ACS_OpDivWorldVar() { return ChangeVariable(WORLD_VAR, DIVIDE); }
static int32_t ACS_OpModScriptVar() { return ChangeVariable(SCRIPT_VAR, MODULUS); }
static int32_t ACS_OpModMapVar() { return ChangeVariable(MAP_VAR, MODULUS); }
static int32_t ACS_OpModWorldVar() { return ChangeVariable(WORLD_VAR, MODULUS); }
static int32_t ACS_OpIncScriptVar() { return StepVariable(SCRIPT_VAR, 1); }
static int32_t ACS_OpIncMapVar() { return StepVariable(MAP_VAR, 1); }
static int32_t ACS_OpIncWorldVar() { return StepVariable(WORLD_VAR, 1); }
static int32_t ACS_OpDecScriptVar() { return StepVariable(SCRIPT_VAR, 0xFFFFFFFFu); }
static int32_t ACS_OpDecMapVar() { return StepVariable(MAP_VAR, 0xFFFFFFFFu); }
static int32_t ACS_OpDecWorldVar() { return StepVariable(WORLD_VAR, 0xFFFFFFFFu); }

// ----------------------------------------------------------------------
// Jumps, waits and delays
// ----------------------------------------------------------------------

static int32_t ACS_OpGoto()
{
    // The target is an offset from the start of the lump, not from this command.
    // ACS_ReadJumpOffset first moves the position past the operand and checks the target, and the
    // assignment then replaces that position.
    acs_code_position = ACS_ReadJumpOffset();
    return 0;
}

static int32_t ACS_OpIfGoto()
{
    // The target is read before the test, and also when the jump is not taken, since otherwise the
    // interpreter would run the operand as the next opcode. A bad target therefore fails even if
    // the condition is 0.
    const int32_t target = ACS_ReadJumpOffset();
    if (ACS_Pop() != 0)
        acs_code_position = target;
    return 0;
}

static int32_t ACS_OpIfNotGoto()
{
    const int32_t target = ACS_ReadJumpOffset();
    if (ACS_Pop() == 0)
        acs_code_position = target;
    return 0;
}

// Tests the top of the stack without removing it, so a chain of these commands can compare one
// value with several cases. A match drops the value before the code at the target runs; without a
// match it stays, and the code after the last case has to drop it.
static int32_t ACS_OpCaseGoto()
{
    const int32_t value = ACS_ReadCodeWord();
    const int32_t target = ACS_ReadJumpOffset();
    if (ACS_Top() == value)
    {
        acs_code_position = target;
        ACS_Drop();
    }
    return 0;
}

static int32_t ACS_OpDrop()
{
    ACS_Drop();
    return 0;
}

static int32_t ACS_OpRestart()
{
    // Only the position goes back to the start. The script's variables and stack keep their
    // contents, so values left on the stack would pile up from one round to the next.
    acs_code_position = ACSInfo[acs_script->info_index].code_offset;
    return 0;
}

// The count is used up by P_ScriptThinker, one per call, and the script resumes on the call after
// it reaches 0. A delay of 2 thus lets two calls pass and goes on in the third; 0 or a negative
// count resumes on the next call.
static int32_t Delay(int32_t tics)
{
    acs_script->delay_count = tics;
    return 1;
}

static int32_t ACS_OpDelay() { return Delay(ACS_Pop()); }
static int32_t ACS_OpDelayDirect() { return Delay(ACS_ReadCodeWord()); }

// The state and value go into the script's ACSInfo entry because WakeWaiting searches that table.
// Whether the awaited thing is already at rest is not tested here: the script sleeps until the
// next matching finish is reported. The 1 leaves the loop with the position after this command
// saved.
static int32_t Wait(int32_t state, int32_t value)
{
    AcsScriptInfo *info = &ACSInfo[acs_script->info_index];
    info->wait_value = value;
    info->state = state;
    return 1;
}

static int32_t ACS_OpTagWait() { return Wait(ASTE_WAITINGFORTAG, ACS_Pop()); }
static int32_t ACS_OpTagWaitDirect() { return Wait(ASTE_WAITINGFORTAG, ACS_ReadCodeWord()); }
static int32_t ACS_OpPolyWait() { return Wait(ASTE_WAITINGFORPOLY, ACS_Pop()); }
static int32_t ACS_OpPolyWaitDirect() { return Wait(ASTE_WAITINGFORPOLY, ACS_ReadCodeWord()); }
static int32_t ACS_OpScriptWait() { return Wait(ASTE_WAITINGFORSCRIPT, ACS_Pop()); }
static int32_t ACS_OpScriptWaitDirect() { return Wait(ASTE_WAITINGFORSCRIPT, ACS_ReadCodeWord()); }

// ----------------------------------------------------------------------
// Random numbers and counting things
// ----------------------------------------------------------------------

static int32_t Random(int32_t minimum, int32_t maximum)
{
    // The number of values from minimum to maximum, both included: 1 and 3 give 3. It becomes 0
    // when maximum is minimum - 1, and also for the full 32-bit span, whose 2^32 values wrap
    // round.
    const int32_t range = Wrap(uint32_t(maximum) - uint32_t(minimum) + 1u);
    if (range == 0)
        return ACS_StopWithWarning("empty random range");
    // Drawn after the check, so a script stopped for an empty range takes no number from the
    // generator.
    const int32_t r = P_NextRandom();
    // The remainder picks the offset from minimum: a draw of 200 with range 3 leaves 2, so 1 to 3
    // yields 3. With the bounds reversed the range is negative and the result still counts up from
    // minimum: 5 and 1 give range -3, and a draw of 7 yields 6. In 64 bits a range of -1 cannot
    // overflow the division.
    ACS_Push(Wrap(uint32_t(minimum) + uint32_t(int64_t(r) % int64_t(range))));
    return 0;
}

static int32_t ACS_OpRandom()
{
    // The stack gives the bounds in reverse, maximum first, while the direct form below reads them
    // from the code with minimum first.
    const int32_t maximum = ACS_Pop();
    const int32_t minimum = ACS_Pop();
    return Random(minimum, maximum);
}

static int32_t ACS_OpRandomDirect()
{
    const int32_t minimum = ACS_ReadCodeWord();
    const int32_t maximum = ACS_ReadCodeWord();
    return Random(minimum, maximum);
}

// Applies to things flagged MF_COUNTKILL; other things go on being counted whatever their health.
static bool IsDeadMonster(const MapObject *mo)
{
    return (mo->flags & MF_COUNTKILL) != 0 && mo->health <= 0;
}

// A script thing type outside the table names no thing: nothing counts.
static int32_t ThingCount(int32_t type, int32_t tid)
{
    // Covers type 0 with tid 0, which asks for nothing in particular. As the sum is tested, a pair
    // that cancels out, such as type 5 with tid -5, also counts as 0.
    if (Wrap(uint32_t(type) + uint32_t(tid)) == 0)
        return 0;
    if (type < 0 || type >= SCRIPT_THING_TYPES)
        return 0;
    const int32_t thing_type = TranslateThingType[type];
    int32_t count = 0;
    if (tid != 0)
    {
        // The cursor starts at -1 and is handed back to P_FindMobjFromTID unchanged by this loop,
        // which lets the search go on from the last find until null.
        int32_t search = -1;
        for (MapObject *mo = P_FindMobjFromTID(tid, &search); mo != nullptr; mo = P_FindMobjFromTID(tid, &search))
        {
            // Type 0 means any thing with this tid, and here dead monsters are counted too; a
            // given type leaves them out.
            if (type == 0)
                ++count;
            else if (mo->type == thing_type && !IsDeadMonster(mo))
                ++count;
        }
        return count;
    }
    // Without a tid the whole thinker ring is walked, thinker_ring itself being the end mark and
    // not an entry. The ring also holds other thinkers, such as running scripts, so the test must
    // come before the cast to MapObject.
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th))
            continue;
        const auto *mo = reinterpret_cast<const MapObject *>(th);
        if (mo->type == thing_type && !IsDeadMonster(mo))
            ++count;
    }
    return count;
}

static int32_t ACS_OpThingCount()
{
    const int32_t tid = ACS_Pop();
    const int32_t type = ACS_Pop();
    ACS_Push(ThingCount(type, tid));
    return 0;
}

static int32_t ACS_OpThingCountDirect()
{
    const int32_t type = ACS_ReadCodeWord();
    const int32_t tid = ACS_ReadCodeWord();
    ACS_Push(ThingCount(type, tid));
    return 0;
}

// ----------------------------------------------------------------------
// Sector pictures and lines
// ----------------------------------------------------------------------

static void ChangePicture(int32_t tag, const char *flat_name, bool floor)
{
    // An unknown flat gives a negative number and leaves the sectors as they are. The lookup is
    // done once, before the loop, and the same number goes to each sector with the tag.
    const int32_t flat = R_FlatNumForName(flat_name);
    if (flat < 0)
        return;
    for (int32_t i = 0; i < numsectors; ++i)
    {
        if (sectors[i].tag != tag)
            continue;
        if (floor)
            sectors[i].floor_pic = int16_t(flat);
        else
            sectors[i].ceiling_pic = int16_t(flat);
    }
}

static int32_t ACS_OpChangeFloor()
{
    // The name's index lies above the tag on the stack, so it has to be popped in a statement of
    // its own first; as two arguments of one call the pops would have no fixed order.
    const char *name = ACS_String(ACS_Pop());
    ChangePicture(ACS_Pop(), name, true);
    return 0;
}

static int32_t ACS_OpChangeFloorDirect()
{
    // The tag comes first in the code, the reverse of the stack form, and is read in its own
    // statement for the same reason of order.
    const int32_t tag = ACS_ReadCodeWord();
    ChangePicture(tag, ACS_String(ACS_ReadCodeWord()), true);
    return 0;
}

static int32_t ACS_OpChangeCeiling()
{
    const char *name = ACS_String(ACS_Pop());
    ChangePicture(ACS_Pop(), name, false);
    return 0;
}

static int32_t ACS_OpChangeCeilingDirect()
{
    const int32_t tag = ACS_ReadCodeWord();
    ChangePicture(tag, ACS_String(ACS_ReadCodeWord()), false);
    return 0;
}

static int32_t ACS_OpLineSide()
{
    ACS_Push(acs_script->side);
    return 0;
}

static int32_t ACS_OpClearLineSpecial()
{
    Line *line = acs_script->line;
    // A script can run without a line, for example one started at level load or from the store;
    // the command then does nothing.
    if (line != nullptr)
    {
        line->special = 0;
        // The special is held twice, in the line and in the line_specials entry of the same index,
        // and both must change together. Subtracting lines from the pointer gives that index.
        line_specials[line - lines].special = 0;
    }
    return 0;
}

// A side other than 0 or 1, or one the line lacks, changes nothing.
static int32_t ACS_OpSetLineTexture()
{
    // The four operands come off in the reverse of their pushing: name, position, side, line tag.
    // All are popped before the side is tested, so a refused side still leaves the stack balanced.
    const char *name = ACS_String(ACS_Pop());
    const int32_t position = ACS_Pop();
    const int32_t side = ACS_Pop();
    const int32_t line_tag = ACS_Pop();
    const int32_t texture = R_TextureNumForName(name);
    int32_t search = -1;
    for (Line *line = P_FindLine(line_tag, &search); line != nullptr; line = P_FindLine(line_tag, &search))
    {
        if (side != 0 && side != 1)
            continue;
        const uint16_t side_num = line->side_num[side];
        if (side_num == NO_SIDE || side_num >= numsides)
            continue;
        Side *s = &sides[side_num];
        // Positions 1 and 2 choose the middle and bottom textures; whatever else is given, 0
        // included, falls to the top one.
        if (position == 1)
            s->mid_texture = int16_t(texture);
        else if (position == 2)
            s->bottom_texture = int16_t(texture);
        else
            s->top_texture = int16_t(texture);
    }
    return 0;
}

static int32_t ACS_OpSetLineBlocking()
{
    const int32_t blocking = ACS_Pop();
    const int32_t line_tag = ACS_Pop();
    int32_t search = -1;
    for (Line *line = P_FindLine(line_tag, &search); line != nullptr; line = P_FindLine(line_tag, &search))
    {
        // Changes just the ML_BLOCKING bit and leaves the line's other flags alone.
        if (blocking != 0)
            line->flags |= ML_BLOCKING;
        else
            line->flags &= uint16_t(~ML_BLOCKING);
    }
    return 0;
}

static int32_t ACS_OpSetLineSpecial()
{
    uint8_t args[5];
    // The five arguments lie above the special and the tag, with the last on top, so they are
    // popped into args from index 4 down to 0.
    for (int32_t i = 4; i >= 0; --i)
        args[i] = uint8_t(ACS_Pop());
    const int32_t special = ACS_Pop();
    const int32_t line_tag = ACS_Pop();
    int32_t search = -1;
    for (Line *line = P_FindLine(line_tag, &search); line != nullptr; line = P_FindLine(line_tag, &search))
    {
        LineSpecial *extra = &line_specials[line - lines];
        // Narrowed to 8 bits first so that the line and its line_specials entry hold the same
        // number: 300 would otherwise be 300 in one and 44 in the other.
        line->special = int16_t(uint8_t(special));
        extra->special = uint8_t(special);
        memcpy(extra->args, args, 5);
    }
    return 0;
}

// ----------------------------------------------------------------------
// Printing
// ----------------------------------------------------------------------

static int32_t ACS_OpBeginPrint()
{
    // Ending the string at its first byte is enough, since Append finds the end with strlen. The
    // buffer is shared by all scripts, so a message has to be built and shown without a wait in
    // between, or another script may overwrite it.
    acs_print_buffer[0] = '\0';
    return 0;
}

// Appends while the buffer holds fewer than 256 characters, never beyond 255.
static void Append(const char *text)
{
    const size_t length = strlen(acs_print_buffer);
    if (length >= ACS_PRINT_BUFFER_SIZE - 1)
        return;
    strncat(acs_print_buffer, text, ACS_PRINT_BUFFER_SIZE - 1 - length);
    acs_print_buffer[ACS_PRINT_BUFFER_SIZE - 1] = '\0';
}

static int32_t ACS_OpPrintString()
{
    Append(ACS_String(ACS_Pop()));
    return 0;
}

static int32_t ACS_OpPrintNumber()
{
    // The longest number, -2147483648, takes 11 characters and the ending zero, so 16 bytes hold
    // any value.
    char text[16];
    snprintf(text, sizeof(text), "%d", ACS_Pop());
    Append(text);
    return 0;
}

static int32_t ACS_OpPrintCharacter()
{
    // The popped value is cut to one char; a 0 makes an empty string and appends nothing.
    const char text[2] = {char(ACS_Pop()), '\0'};
    Append(text);
    return 0;
}

// The first 79 characters of the buffer.
static void ShownText(char *text)
{
    const size_t length = strnlen(acs_print_buffer, 79);
    memcpy(text, acs_print_buffer, length);
    text[length] = '\0';
}

static int32_t ACS_OpEndPrint()
{
    char text[80];
    ShownText(text);
    MapObject *activator = acs_script->activator;
    // A script may have no activator, or one that is not a player; the message then goes to the
    // console player.
    Player *player = activator != nullptr && activator->player != nullptr ? activator->player : &players[consoleplayer];
    P_SetUltimateMessage(player, text, 140, false);
    return 0;
}

static int32_t ACS_OpEndPrintBold()
{
    char text[80];
    ShownText(text);
    for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
        if (playeringame[i])
            P_SetUltimateMessage(&players[i], text, 700, true);
    return 0;
}

// ----------------------------------------------------------------------
// The game
// ----------------------------------------------------------------------

static int32_t ACS_OpPlayerCount()
{
    int32_t count = 0;
    for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
        count += playeringame[i] != 0;
    ACS_Push(count);
    return 0;
}

static int32_t ACS_OpGameType()
{
    // Gives 0 outside a net game, whatever deathmatch says, then 2 for deathmatch and 1 for other
    // net games.
    ACS_Push(!netgame ? 0 : deathmatch ? 2 : 1);
    return 0;
}

static int32_t ACS_OpGameSkill()
{
    ACS_Push(gameskill);
    return 0;
}

static int32_t ACS_OpTimer()
{
    ACS_Push(level_time);
    return 0;
}

// ----------------------------------------------------------------------
// Sounds
// ----------------------------------------------------------------------

// The front sector of the script's line, or no origin.
static MapObject *LineOrigin()
{
    const Line *line = acs_script->line;
    if (line == nullptr || line->front_sector == nullptr)
        return nullptr;
    // The result is not a whole MapObject but the sector's sound origin under that type. It may be
    // passed to the sound routines as here, but reading other MapObject fields through it would
    // run into unrelated sector data.
    return reinterpret_cast<MapObject *>(&line->front_sector->sound_origin);
}

static int32_t ACS_OpSectorSound()
{
    const int32_t volume = ACS_Pop();
    const char *name = ACS_String(ACS_Pop());
    S_StartSoundAtVolume(LineOrigin(), S_GetSoundID(name), volume);
    return 0;
}

static int32_t ACS_OpAmbientSound()
{
    const int32_t volume = ACS_Pop();
    const char *name = ACS_String(ACS_Pop());
    // The null origin ties the sound to no place on the map, unlike the sector sound above.
    S_StartSoundAtVolume(nullptr, S_GetSoundID(name), volume);
    return 0;
}

static int32_t ACS_OpSoundSequence()
{
    SN_StartSequenceName(LineOrigin(), ACS_String(ACS_Pop()));
    return 0;
}

static int32_t ACS_OpThingSound()
{
    const int32_t volume = ACS_Pop();
    // The name is resolved once before the search; the tid lies lowest on the stack and is popped
    // last. With no thing of that tid the command plays nothing.
    const int32_t sound = S_GetSoundID(ACS_String(ACS_Pop()));
    const int32_t tid = ACS_Pop();
    int32_t search = -1;
    for (MapObject *mo = P_FindMobjFromTID(tid, &search); mo != nullptr; mo = P_FindMobjFromTID(tid, &search))
        S_StartSoundAtVolume(mo, sound, volume);
    return 0;
}

// The position in this table is the opcode: 0 is ACS_OpNop and 3 is ACS_OpPushNumber. The order is
// therefore part of the byte code's format, and moving or inserting an entry would change the
// meaning of existing scripts. P_ScriptThinker checks the opcode against ACS_OPCODE_COUNT before
// indexing.
const AcsCommand ACS_Commands[ACS_OPCODE_COUNT] = {
    ACS_OpNop, ACS_OpTerminate, ACS_OpSuspend, ACS_OpPushNumber,
    ACS_OpLineSpecial1, ACS_OpLineSpecial2, ACS_OpLineSpecial3, ACS_OpLineSpecial4, ACS_OpLineSpecial5,
    ACS_OpLineSpecial1Direct, ACS_OpLineSpecial2Direct, ACS_OpLineSpecial3Direct, ACS_OpLineSpecial4Direct,
    ACS_OpLineSpecial5Direct,
    ACS_OpAdd, ACS_OpSubtract, ACS_OpMultiply, ACS_OpDivide, ACS_OpModulus,
    ACS_OpEqual, ACS_OpNotEqual, ACS_OpLess, ACS_OpGreater, ACS_OpLessOrEqual, ACS_OpGreaterOrEqual,
    ACS_OpAssignScriptVar, ACS_OpAssignMapVar, ACS_OpAssignWorldVar,
    ACS_OpPushScriptVar, ACS_OpPushMapVar, ACS_OpPushWorldVar,
    ACS_OpAddScriptVar, ACS_OpAddMapVar, ACS_OpAddWorldVar,
    ACS_OpSubScriptVar, ACS_OpSubMapVar, ACS_OpSubWorldVar,
    ACS_OpMulScriptVar, ACS_OpMulMapVar, ACS_OpMulWorldVar,
    ACS_OpDivScriptVar, ACS_OpDivMapVar, ACS_OpDivWorldVar,
    ACS_OpModScriptVar, ACS_OpModMapVar, ACS_OpModWorldVar,
    ACS_OpIncScriptVar, ACS_OpIncMapVar, ACS_OpIncWorldVar,
    ACS_OpDecScriptVar, ACS_OpDecMapVar, ACS_OpDecWorldVar,
    ACS_OpGoto, ACS_OpIfGoto, ACS_OpDrop, ACS_OpDelay, ACS_OpDelayDirect,
    ACS_OpRandom, ACS_OpRandomDirect, ACS_OpThingCount, ACS_OpThingCountDirect,
    ACS_OpTagWait, ACS_OpTagWaitDirect, ACS_OpPolyWait, ACS_OpPolyWaitDirect,
    ACS_OpChangeFloor, ACS_OpChangeFloorDirect, ACS_OpChangeCeiling, ACS_OpChangeCeilingDirect,
    ACS_OpRestart, ACS_OpAndLogical, ACS_OpOrLogical, ACS_OpAndBitwise, ACS_OpOrBitwise, ACS_OpEorBitwise,
    ACS_OpNegateLogical, ACS_OpShiftLeft, ACS_OpShiftRight, ACS_OpUnaryMinus, ACS_OpIfNotGoto,
    ACS_OpLineSide, ACS_OpScriptWait, ACS_OpScriptWaitDirect, ACS_OpClearLineSpecial, ACS_OpCaseGoto,
    ACS_OpBeginPrint, ACS_OpEndPrint, ACS_OpPrintString, ACS_OpPrintNumber, ACS_OpPrintCharacter,
    ACS_OpPlayerCount, ACS_OpGameType, ACS_OpGameSkill, ACS_OpTimer,
    ACS_OpSectorSound, ACS_OpAmbientSound, ACS_OpSoundSequence, ACS_OpSetLineTexture, ACS_OpSetLineBlocking,
    ACS_OpSetLineSpecial, ACS_OpThingSound, ACS_OpEndPrintBold,
};
