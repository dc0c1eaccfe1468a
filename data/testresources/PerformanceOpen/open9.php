<?php
// File 9 opened in one go with the others.
class Opened9
{
    public function name()
    {
        return "opened 9";
    }
}
